#include "tests/support/private_xvfb.h"

// Xlib after the standard headers.
#include <X11/Xatom.h>
#include <X11/Xauth.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/support/wait_for.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kStartTimeout = std::chrono::seconds(20);
constexpr int kStopTimeoutMs = 5000;

// The display number Xvfb writes to fd once it listens; -1 when it says
// nothing in time or ends first.
int ReadDisplayNumber(int fd, Clock::time_point end) {
    std::string digits;
    while (Clock::now() < end && digits.find('\n') == std::string::npos) {
        pollfd p{fd, POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        const int ready = poll(&p, 1, static_cast<int>(left > 0 ? left : 0));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        char buf[16];
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        digits.append(buf, static_cast<size_t>(n));
    }
    if (digits.empty() || digits[0] < '0' || digits[0] > '9') return -1;
    return std::atoi(digits.c_str());
}

// Whether the server of display number n answers a client: it takes the
// connection and replies to its setup, whether it lets the client in or
// (without its cookie) refuses it. Xlib would only tell the first. Tried
// as Xlib tries it: the abstract socket first, then the file.
bool Answers(int n) {
    for (bool abstract : {true, false}) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const int length = std::snprintf(address.sun_path + abstract, sizeof address.sun_path - 1, "/tmp/.X11-unix/X%d", n);
        const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + abstract + length + !abstract);
        bool answered = false;
        if (connect(fd, reinterpret_cast<const sockaddr*>(&address), size) == 0) {
            // Little-endian, protocol 11.0, no authorisation.
            const unsigned char setup[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
            unsigned char reply = 0xFF;
            pollfd p{fd, POLLIN, 0};
            answered = write(fd, setup, sizeof setup) == static_cast<ssize_t>(sizeof setup) &&
                       poll(&p, 1, 1000) == 1 && read(fd, &reply, 1) == 1 && reply <= 2;  // failed, success, authenticate
        }
        close(fd);
        if (answered) return true;
    }
    return false;
}

std::string ProcText(pid_t pid, const char* entry) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + entry);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// True while pid is an Xvfb that has not exited (a zombie has exited; a
// recycled pid is some other program).
bool IsRunningXvfb(pid_t pid) {
    if (pid <= 0 || ProcText(pid, "comm") != "Xvfb\n") return false;
    const std::string stat = ProcText(pid, "stat");
    const size_t paren = stat.rfind(')');
    return paren != std::string::npos && paren + 2 < stat.size() && stat[paren + 2] != 'Z' && stat[paren + 2] != 'X';
}

}  // namespace

bool PrivateXvfb::Installed() { return !FindInPath("Xvfb").empty(); }

PrivateXvfb::PrivateXvfb(const XvfbOptions& o) {
    if (!Installed()) {
        error_ = "Xvfb is not installed (the xvfb package)";
        return;
    }
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        error_ = "no pipe for the display number";
        return;
    }
    const std::string screen = std::to_string(o.width) + "x" + std::to_string(o.height) + "x" + std::to_string(o.depth);
    ChildOptions child;
    child.argv = {"Xvfb", "-displayfd", "3", "-noreset", "-nolisten", "tcp", "-screen", "0", screen};
    if (!o.authFile.empty()) child.argv.insert(child.argv.end(), {"-auth", o.authFile});
    child.stdoutPath = child.stderrPath = o.logPath;
    child.diesWithParent = o.diesWithParent;
    child.descriptor3 = fds[1];  // the number comes back here
    server_ = std::make_unique<ChildProcess>(child);
    close(fds[1]);
    const auto end = Clock::now() + kStartTimeout;
    const int number = server_->started() ? ReadDisplayNumber(fds[0], end) : -1;
    close(fds[0]);
    if (number < 0) {
        error_ = "Xvfb " + screen + " named no display within 20 s";
        server_.reset();
        return;
    }
    const std::string name = ":" + std::to_string(number);
    // Listening is not yet answering.
    const bool answers = WaitFor(
        [&] { return Answers(number) || !server_->running(); },
        static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count()), 20);
    if (!answers || !server_->running()) {
        error_ = "Xvfb on " + name + " did not answer";
        server_.reset();
        return;
    }
    display_ = name;
}

PrivateXvfb::~PrivateXvfb() {
    if (server_) server_->stop(kStopTimeoutMs);
}

void PrivateXvfb::release() {
    if (server_) server_->release();
    server_.reset();
}

bool StopXvfb(pid_t pid) {
    if (!IsRunningXvfb(pid)) return true;
    for (int sig : {SIGTERM, SIGKILL}) {
        kill(pid, sig);
        // Only a server started by this very process can be reaped here;
        // one from an earlier run was inherited by init, which reaps it.
        if (WaitFor(
                [&] {
                    while (waitpid(pid, nullptr, WNOHANG) < 0 && errno == EINTR) {
                    }
                    return !IsRunningXvfb(pid);
                },
                kStopTimeoutMs, 20))
            return true;
        std::fprintf(stderr, "Xvfb (pid %d) is still there after signal %d\n", pid, sig);
    }
    return false;
}

bool AnnounceScale(const std::string& display, int scale) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return false;
    const std::string resources = "Xft.dpi:\t" + std::to_string(96 * scale) + "\n";
    XChangeProperty(d, DefaultRootWindow(d), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(resources.data()), static_cast<int>(resources.size()));
    XSync(d, False);
    XCloseDisplay(d);
    return true;
}

bool WriteCookieFile(const std::string& path, const std::string& cookie16) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    static char name[] = "MIT-MAGIC-COOKIE-1";
    Xauth entry{};
    entry.family = FamilyWild;  // any address, and with no number any display
    entry.name = name;
    entry.name_length = sizeof name - 1;
    std::string data = cookie16;
    entry.data = data.data();
    entry.data_length = static_cast<unsigned short>(data.size());
    const bool written = XauWriteAuth(f, &entry) == 1;
    return std::fclose(f) == 0 && written;
}
