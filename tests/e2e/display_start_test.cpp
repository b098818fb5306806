// The program's start against display servers that do not let it in: one
// that refuses (its reason said once, in our own line, and not asked
// again), one that accepts and never answers (given up after a few
// seconds), an X server that drops every connection (asked again for a
// moment, as one resetting), and Wayland without a runtime folder. A
// server that wants a cookie still lets the program in when it has it.
#include <gtest/gtest.h>
// After GoogleTest: Xlib defines None.
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "program_process.h"
#include "tests/support/fake_display_server.h"
#include "tests/support/private_xvfb.h"
#include "tests/support/wait_for.h"
#include "x11_screen.h"

namespace {

using Manner = FakeDisplayServer::Manner;

// Enough for a start that gives up after its few seconds, even under a
// sanitizer on a busy machine; a start that waits for ever runs out of it.
constexpr int kEndMs = 30000;

// The program on this X display and no other.
std::vector<EnvChange> OnX11(const std::string& display) {
    return {{"DISPLAY", display}, {"WAYLAND_DISPLAY", std::nullopt}, {"WAYLAND_SOCKET", std::nullopt}};
}

std::string NoDisplayLine(const std::string& names, const std::string& why) {
    return "vortane: cannot open a display (" + names + "): " + why + "\n";
}

TEST(DisplayStart, ARefusingServerIsNamedOnceWithItsReasonAndNotAskedAgain) {
    auto server = FakeDisplayServer::X11(Manner::Refuse, "Access denied");
    ASSERT_TRUE(server->ok());
    ProgramProcess program(OnX11(server->display()));
    EXPECT_EQ(program.waitExit(kEndMs), 1);
    EXPECT_EQ(program.stderrText(), NoDisplayLine("DISPLAY=" + server->display(), "Access denied"));
    EXPECT_EQ(server->connections(), 1) << "a refusal is final: nothing is retried";
}

// A real server that lets in only the holders of its cookie: without it,
// its own reason; with it, the window.
TEST(DisplayStart, AServerWantingACookieTellsItsReasonOrLetsTheCookieIn) {
    if (!PrivateXvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps.sh --test)";
    const std::string cookies = ::testing::TempDir() + "vortane-cookies-" + std::to_string(getpid());
    ASSERT_TRUE(WriteCookieFile(cookies, "0123456789abcdef"));
    XvfbOptions options;
    options.width = 640;
    options.height = 480;
    options.authFile = cookies;
    PrivateXvfb xvfb(options);
    ASSERT_TRUE(xvfb.ok());
    {
        std::vector<EnvChange> env = OnX11(xvfb.display());
        env.push_back({"XAUTHORITY", "/nonexistent"});
        ProgramProcess program(env);
        EXPECT_EQ(program.waitExit(kEndMs), 1);
        EXPECT_EQ(program.stderrText(),
                  NoDisplayLine("DISPLAY=" + xvfb.display(),
                                "Authorization required, but no authorization protocol specified"));
    }
    setenv("DISPLAY", xvfb.display().c_str(), 1);
    setenv("XAUTHORITY", cookies.c_str(), 1);
    X11Screen screen;
    ASSERT_TRUE(screen.ok());
    std::vector<EnvChange> env = OnX11(xvfb.display());
    env.push_back({"XAUTHORITY", cookies});
    ProgramProcess program(env);
    ASSERT_TRUE(WaitFor([&] { return screen.windowNamed("Vortane").has_value(); }, 20000)) << program.stderrText();
    screen.requestClose(screen.windowNamed("Vortane")->id);
    EXPECT_EQ(program.waitExit(kEndMs), 0) << program.stderrText();
    EXPECT_EQ(program.stderrText(), "");
    std::filesystem::remove(cookies);
}

TEST(DisplayStart, AServerThatNeverAnswersIsGivenUpAfterAFewSeconds) {
    auto server = FakeDisplayServer::X11(Manner::Silent);
    ASSERT_TRUE(server->ok());
    ProgramProcess program(OnX11(server->display()));
    EXPECT_EQ(program.waitExit(kEndMs), 1) << "the start waits for the server";
    EXPECT_EQ(program.stderrText(),
              NoDisplayLine("DISPLAY=" + server->display(),
                            "the X server accepted the connection and did not answer it in 5 s"));
}

TEST(DisplayStart, AServerThatDropsEveryConnectionIsAskedForAMomentThenNamed) {
    auto server = FakeDisplayServer::X11(Manner::Drop);
    ASSERT_TRUE(server->ok());
    ProgramProcess program(OnX11(server->display()));
    EXPECT_EQ(program.waitExit(kEndMs), 1);
    EXPECT_EQ(program.stderrText(), NoDisplayLine("DISPLAY=" + server->display(),
                                                  "the X server closed the connection without answering it"));
    EXPECT_EQ(server->connections(), 6) << "the first try and five more over about a second and a half";
}

TEST(DisplayStart, OnWaylandAMissingRuntimeFolderOrASilentCompositorIsNamedOnce) {
    ProgramProcess noFolder({{"WAYLAND_DISPLAY", "wayland-e2e"},
                             {"XDG_RUNTIME_DIR", std::nullopt},
                             {"WAYLAND_SOCKET", std::nullopt},
                             {"DISPLAY", std::nullopt}});
    EXPECT_EQ(noFolder.waitExit(kEndMs), 1);
    EXPECT_EQ(noFolder.stderrText(), NoDisplayLine("WAYLAND_DISPLAY=wayland-e2e", "XDG_RUNTIME_DIR is not set"));

    const std::string runtime = ::testing::TempDir() + "vortane-runtime-" + std::to_string(getpid());
    std::filesystem::create_directories(runtime);
    {
        auto compositor = FakeDisplayServer::AtPath(runtime + "/wayland-e2e", Manner::Silent);
        ASSERT_TRUE(compositor->ok());
        ProgramProcess silent({{"WAYLAND_DISPLAY", "wayland-e2e"},
                               {"XDG_RUNTIME_DIR", runtime},
                               {"WAYLAND_SOCKET", std::nullopt},
                               {"DISPLAY", std::nullopt}});
        EXPECT_EQ(silent.waitExit(kEndMs), 1) << "the start waits for the compositor";
        EXPECT_EQ(silent.stderrText(),
                  NoDisplayLine("WAYLAND_DISPLAY=wayland-e2e",
                                "the Wayland compositor accepted the connection and did not answer it in 5 s"));
    }
    std::filesystem::remove_all(runtime);
}

}  // namespace
