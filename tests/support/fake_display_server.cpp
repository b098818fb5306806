/*
 * Listens on a Unix socket in place of a display server and, as chosen, refuses each client in the
 * X protocol, leaves it unanswered or closes the connection. The factories bind the socket, one to
 * an abstract X11 name and one to a path, and hand the listener to the constructor, which starts a
 * thread to accept clients. Without a listener no thread starts, and the display or path stays
 * empty. The destructor stops the thread through a pipe before it closes the descriptors.
 */
#include "tests/support/fake_display_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// (A literal and a number joined with + trip GCC 12's -Wrestrict.)
std::string Numbered(const char* prefix, int n) {
    std::string s = prefix;
    s += std::to_string(n);
    return s;
}

bool Exists(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

int Listen(const sockaddr_un& address, socklen_t length) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0 || listen(fd, 16) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// The answer of an X server that will not have us: status 0, the reason's
// length, protocol 11.0, the reason padded to four bytes, in the byte order
// the client asked in.
std::vector<uint8_t> Refusal(const std::string& reason, bool bigEndian) {
    // Rounded up to a multiple of four: a reason of 5 bytes is padded to 8, announced as 2 units
    // of four bytes, and makes a reply of 16 bytes.
    const size_t padded = (reason.size() + 3) / 4 * 4;
    auto card16 = [bigEndian](uint16_t v) {
        return bigEndian ? std::vector<uint8_t>{static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v & 0xFF)}
                         : std::vector<uint8_t>{static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>(v >> 8)};
    };
    std::vector<uint8_t> out = {0, static_cast<uint8_t>(reason.size())};
    for (uint16_t v : {uint16_t{11}, uint16_t{0}, static_cast<uint16_t>(padded / 4)}) {
        const std::vector<uint8_t> b = card16(v);
        out.insert(out.end(), b.begin(), b.end());
    }
    out.insert(out.end(), reason.begin(), reason.end());
    out.resize(8 + padded, 0);
    return out;
}

}  // namespace

std::unique_ptr<FakeDisplayServer> FakeDisplayServer::X11(Manner manner, const std::string& reason) {
    // Numbers far above those servers pick for themselves, skipping any
    // that a server of this machine has taken in either namespace.
    int fd = -1;
    // The process number spreads the first try over 4000 to 4999, so tests running side by side
    // seldom start at the same display.
    int n = 4000 + getpid() % 1000;
    for (; n < 6000 && fd < 0; ++n) {
        const std::string path = Numbered("/tmp/.X11-unix/X", n);
        if (Exists(path) || Exists(Numbered("/tmp/.X", n) + "-lock")) continue;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The first byte of sun_path stays zero, which puts the name in Linux's abstract
        // namespace, where no file is made. The address length must cover exactly this name,
        // because further zeros would count as part of it.
        std::memcpy(address.sun_path + 1, path.data(), path.size());
        fd = Listen(address, static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size()));
    }
    // The loop steps n once more after the bind that worked: bound at 4123, it ends with n at
    // 4124, hence n - 1.
    return std::unique_ptr<FakeDisplayServer>(
        new FakeDisplayServer(fd, manner, reason, fd >= 0 ? Numbered(":", n - 1) : "", ""));
}

std::unique_ptr<FakeDisplayServer> FakeDisplayServer::AtPath(const std::string& path, Manner manner) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    int fd = -1;
    // Strictly shorter, so that a terminating zero remains after the path.
    if (path.size() < sizeof address.sun_path) {
        std::memcpy(address.sun_path, path.data(), path.size());
        // bind fails on a name that exists, so a socket file left there has to go first.
        unlink(path.c_str());
        fd = Listen(address, sizeof address);
    }
    return std::unique_ptr<FakeDisplayServer>(new FakeDisplayServer(fd, manner, "", "", fd >= 0 ? path : ""));
}

FakeDisplayServer::FakeDisplayServer(int listener, Manner manner, std::string reason, std::string display,
                                     std::string path)
    : listener_(listener),
      manner_(manner),
      reason_(std::move(reason)),
      display_(std::move(display)),
      path_(std::move(path)) {
    if (listener_ < 0 || pipe2(stopPipe_, O_CLOEXEC) != 0) return;
    thread_ = std::thread(&FakeDisplayServer::serve, this);
}

FakeDisplayServer::~FakeDisplayServer() {
    if (thread_.joinable()) {
        const char stop = 's';
        (void)!write(stopPipe_[1], &stop, 1);
        thread_.join();
    }
    for (int fd : {listener_, stopPipe_[0], stopPipe_[1]})
        if (fd >= 0) close(fd);
    if (!path_.empty()) unlink(path_.c_str());
}

void FakeDisplayServer::serve() {
    std::vector<int> clients;  // a silent server keeps them open, unanswered
    for (;;) {
        pollfd fds[2] = {{listener_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) continue;
        // Looked at before the listener, so that a waiting client does not put off the stop.
        if (fds[1].revents) break;
        if (!(fds[0].revents & POLLIN)) continue;
        const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        connections_.fetch_add(1);
        if (manner_ == Manner::Refuse) {
            // The setup request's first byte names the byte order; the
            // rest does not matter here.
            uint8_t request[12] = {};
            // Waits for the 12 bytes that open an X setup request; a client that closes without
            // sending any gets no answer.
            if (recv(client, request, sizeof request, MSG_WAITALL) > 0) {
                const std::vector<uint8_t> reply = Refusal(reason_, request[0] == 'B');
                (void)!send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
            }
        }
        if (manner_ == Manner::Silent)
            clients.push_back(client);
        else
            close(client);
    }
    // Closed only at the stop, because an earlier close would end the client's wait for an answer.
    for (int c : clients) close(c);
}
