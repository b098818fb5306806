// Asking a display server whether it answers before the display library
// connects: where DISPLAY leads, what each answer to the X connection
// setup means, and a server that never answers or is not there.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <bit>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/drivers/display/wayland_server_probe.h"
#include "platform/drivers/display/x11_server_probe.h"
#include "tests/support/fake_display_server.h"

namespace {

using namespace std::chrono_literals;
using vpm::display::CheckWaylandServer;
using vpm::display::ServerAnswer;
using vpm::display::x11::AskForSetup;
using vpm::display::x11::CheckX11Server;
using vpm::display::x11::ParseX11Display;
using vpm::display::x11::X11Address;

// Each row is parsed into transport, host and display number. A screen after the dot is dropped,
// so ":12.1" gives 12 and "localhost:10.0" gives 10. An empty host or "unix" means the local
// socket, unless a "tcp/" prefix asks for TCP, and the brackets round an IPv6 address are not part
// of the host.
TEST(X11Display, LeadsToALocalSocketOrATcpPort) {
    struct Case {
        const char* display;
        bool tcp;
        const char* host;
        int number;
    };
    const Case cases[] = {
        {":0", false, "", 0},         {":12.1", false, "", 12},      {"unix:3", false, "", 3},
        {"unix/:4", false, "", 4},    {"localhost:10.0", true, "localhost", 10},
        {"tcp/:2", true, "", 2},      {"example.org:1", true, "example.org", 1},
        {"[::1]:5", true, "::1", 5},  {"inet6/[fe80::1]:7", true, "fe80::1", 7},
    };
    for (const Case& c : cases) {
        X11Address a;
        ASSERT_TRUE(ParseX11Display(c.display, &a)) << c.display;
        EXPECT_EQ(a.tcp, c.tcp) << c.display;
        EXPECT_EQ(a.host, c.host) << c.display;
        EXPECT_EQ(a.display, c.number) << c.display;
    }
    // Refused in turn: nothing, no colon, no number, a number that isn't one or has a tail, the
    // double colon and the "dnet/" prefix of DECnet, and a display number of six digits.
    for (const char* odd : {"", "0", ":", ":x", ":1x", "host::0", "dnet/host:0", ":123456"}) {
        X11Address a;
        EXPECT_FALSE(ParseX11Display(odd, &a)) << odd;
    }
}

// A server at the other end of a socket pair: it reads the setup request
// and answers with `reply` (nothing at all when empty and `close` unset).
struct SetupExchange {
    // Written by the server thread, so it may be read only after that thread is joined.
    std::vector<uint8_t> request;
    vpm::display::x11::ServerCheck check;
};
// Plays one setup with AskForSetup on the calling thread and the server on another, since the
// check blocks until it is answered or its 200 ms are over. The server's end is closed exactly
// once: by the thread when `close` is set, otherwise here after the check.
SetupExchange Exchange(const std::vector<uint8_t>& reply, bool close, const std::string& authName = "",
                       const std::string& authData = "") {
    int pair[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    SetupExchange out;
    std::thread server([&] {
        std::vector<uint8_t> got(512);
        // The request is read even when no answer follows: closing a Unix socket with unread bytes
        // can show the client a reset instead of a plain end of stream.
        const ssize_t n = recv(pair[1], got.data(), got.size(), 0);
        got.resize(n > 0 ? static_cast<size_t>(n) : 0);
        out.request = got;
        // Without MSG_NOSIGNAL, a client that had already hung up would end the whole test run
        // with SIGPIPE.
        if (!reply.empty()) (void)!send(pair[1], reply.data(), reply.size(), MSG_NOSIGNAL);
        if (close) ::close(pair[1]);
    });
    out.check = AskForSetup(pair[0], authName, authData, 200ms);
    server.join();
    ::close(pair[0]);
    // Kept open until now so that an empty reply looks like silence to the check, not like a
    // closed connection.
    if (!close) ::close(pair[1]);
    return out;
}

// An answer's fixed part in little-endian order, which the request of an
// x86 or arm64 client asks for, and what follows it.
std::vector<uint8_t> Answer(uint8_t status, uint8_t reasonLength, const std::string& more) {
    // Bytes 2 and 3 are the major protocol version, 6 and 7 the length of what follows in units of
    // four bytes. Only the low bytes are set, so `more` must be a multiple of four and short: the
    // padded refusal of 24 bytes gives 6.
    std::string bytes(8, '\0');
    bytes[0] = static_cast<char>(status);
    bytes[1] = static_cast<char>(reasonLength);
    bytes[2] = 11;
    bytes[6] = static_cast<char>(more.size() / 4);
    bytes += more;
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

TEST(X11Setup, EachAnswerOfTheServerIsToldApart) {
    ASSERT_EQ(std::endian::native, std::endian::little);
    struct Case {
        const char* what;
        std::vector<uint8_t> reply;
        bool close;
        ServerAnswer answer;
        std::string reason;
    };
    const std::string refusal = "No protocol specified\n";  // 22 bytes, padded to 24
    // The reason comes back without its newline and padding. "authenticate" carries no reason
    // length, so its text ends at the zero byte. Three of the eight header bytes followed by a
    // close count as Dropped, just like no bytes at all.
    const Case cases[] = {
        {"success", Answer(1, 0, std::string(8, '\0')), false, ServerAnswer::Accepted, ""},
        {"failed", Answer(0, 22, refusal + std::string(2, '\0')), false, ServerAnswer::Refused, "No protocol specified"},
        {"authenticate", Answer(2, 0, std::string("Go away\0", 8)), false, ServerAnswer::Refused, "Go away"},
        {"closed at once", {}, true, ServerAnswer::Dropped, ""},
        {"closed half-way", {1, 0, 11}, true, ServerAnswer::Dropped, ""},
        {"no answer", {}, false, ServerAnswer::Silent, ""},
    };
    for (const Case& c : cases) {
        SetupExchange e = Exchange(c.reply, c.close);
        EXPECT_EQ(e.check.answer(), c.answer) << c.what;
        EXPECT_EQ(e.check.reason(), c.reason) << c.what;
    }
}

TEST(X11Setup, TheRequestAsksForProtocol11InOurByteOrderWithTheAuthorisation) {
    const SetupExchange e = Exchange(Answer(1, 0, std::string(8, '\0')), false, "MIT-MAGIC-COOKIE-1",
                                     std::string("0123456789abcdef"));
    // Twelve fixed bytes: the byte order, a pad, version 11.0, the name length 18, the data length
    // 16 and two unused bytes. The name is padded to 20 and the data needs no padding, 48 bytes in
    // all.
    const std::vector<uint8_t> expected = {
        'l', 0, 11, 0, 0, 0, 18, 0, 16, 0, 0, 0,
        'M', 'I', 'T', '-', 'M', 'A', 'G', 'I', 'C', '-', 'C', 'O', 'O', 'K', 'I', 'E', '-', '1', 0, 0,
        '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
    EXPECT_EQ(e.request, expected);
}

TEST(X11Server, OneThatNeverAnswersIsGivenUpAfterTheTimeGiven) {
    auto server = FakeDisplayServer::X11(FakeDisplayServer::Manner::Silent);
    ASSERT_TRUE(server->ok());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(CheckX11Server(server->display().c_str(), 150ms).answer(), ServerAnswer::Silent);
    // The bound is far above the 150 ms asked for, so a busy machine doesn't fail the test.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s) << "the check waited far past its time";
}

TEST(X11Server, ARefusalBringsTheServersReasonAndNothingListeningSaysWhere) {
    auto server = FakeDisplayServer::X11(FakeDisplayServer::Manner::Refuse, "Access denied");
    ASSERT_TRUE(server->ok());
    const auto refused = CheckX11Server(server->display().c_str(), 2s);
    EXPECT_EQ(refused.answer(), ServerAnswer::Refused);
    EXPECT_EQ(refused.reason(), "Access denied");
    EXPECT_EQ(server->connections(), 1);

    // The name is copied before the server goes, because it is needed to ask again once nobody
    // listens. Its leading colon is cut off for the socket's path: ":7" would give X7.
    const std::string gone = server->display();
    server.reset();
    const auto nobody = CheckX11Server(gone.c_str(), 2s);
    EXPECT_EQ(nobody.answer(), ServerAnswer::Unreachable);
    EXPECT_EQ(nobody.reason(), "no X server is listening on /tmp/.X11-unix/X" + gone.substr(1));
    // A display name that ParseX11Display refuses is Unknown rather than Unreachable.
    EXPECT_EQ(CheckX11Server("dnet/host:0", 2s).answer(), ServerAnswer::Unknown);
}

TEST(WaylandServer, NoRuntimeFolderAndACompositorThatNeverAnswersAreTold) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const std::string runtime = ::testing::TempDir() + "vortane-probe-" + std::to_string(getpid());
    std::filesystem::create_directories(runtime);
    setenv("WAYLAND_DISPLAY", "wayland-probe", 1);
    // libwayland prefers an inherited connection in WAYLAND_SOCKET to the name in WAYLAND_DISPLAY,
    // so it must not be set here.
    unsetenv("WAYLAND_SOCKET");
    unsetenv("XDG_RUNTIME_DIR");
    // WAYLAND_DISPLAY is a bare name here, which only has a place within the runtime folder.
    EXPECT_EQ(CheckWaylandServer(2s).reason, "XDG_RUNTIME_DIR is not set");
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    const auto nobody = CheckWaylandServer(2s);
    EXPECT_EQ(nobody.answer, ServerAnswer::Unreachable);
    EXPECT_EQ(nobody.reason, "no Wayland compositor is listening on " + runtime + "/wayland-probe");
    {
        // The inner scope ends this server before its folder is removed.
        auto silent = FakeDisplayServer::AtPath(runtime + "/wayland-probe", FakeDisplayServer::Manner::Silent);
        ASSERT_TRUE(silent->ok());
        EXPECT_EQ(CheckWaylandServer(150ms).answer, ServerAnswer::Silent);
    }
    std::filesystem::remove_all(runtime);
}

}  // namespace
