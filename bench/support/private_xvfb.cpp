/*
 * Starts Xvfb, learns its display number through a pipe and waits until a client can connect. The
 * constructor reports failure through error_ and leaves display_ empty, which is what ok() tests.
 * pid_ above zero means a server the destructor still has to stop and reap, whichever way the
 * constructor ended.
 */
#include "bench/support/private_xvfb.h"

// Xlib after the standard headers; only XOpenDisplay is needed.
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// One deadline for both the number and the first connection. The error text in the constructor
// spells out the 20 s, so change them together.
constexpr auto kStartTimeout = std::chrono::seconds(20);
constexpr auto kStopTimeout = std::chrono::seconds(5);

// The display number the server writes to fd once it listens; -1 when it
// says nothing in time or ends first.
int ReadDisplayNumber(int fd, Clock::time_point end) {
    // The text may come in pieces, such as "9" and then "9\n", so it is gathered up to the
    // newline.
    std::string digits;
    while (Clock::now() < end && digits.find('\n') == std::string::npos) {
        pollfd p{fd, POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        // Clamped at zero, because a negative timeout would make poll wait without end.
        const int ready = poll(&p, 1, static_cast<int>(left > 0 ? left : 0));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        char buf[16];
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        // Zero is end of file: no process holds the write end any more.
        if (n <= 0) break;
        digits.append(buf, static_cast<size_t>(n));
    }
    if (digits.empty() || digits[0] < '0' || digits[0] > '9') return -1;
    return std::atoi(digits.c_str());
}

// True means the child has been reaped here, so its pid must not be used afterwards.
bool Exited(pid_t pid) { return waitpid(pid, nullptr, WNOHANG) == pid; }

}  // namespace

PrivateXvfb::PrivateXvfb(int width, int height) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        error_ = "no pipe for the display number";
        return;
    }
    // Above the three standard descriptors and 3, so the dup2 below is a
    // real one.
    const int writeEnd = fcntl(fds[1], F_DUPFD_CLOEXEC, 10);
    close(fds[1]);
    fds[1] = writeEnd;
    if (writeEnd < 0) {
        close(fds[0]);
        error_ = "no descriptor for the display number";
        return;
    }
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    // The number comes back on fd 3; dup2 leaves it open across exec.
    posix_spawn_file_actions_adddup2(&fa, fds[1], 3);
    const char* argv[] = {"Xvfb", "-displayfd", "3", "-noreset", "-nolisten", "tcp", "-screen", "0", screen.c_str(),
                          nullptr};
    const int spawned = posix_spawnp(&pid_, "Xvfb", &fa, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&fa);
    // Our copy of the write end has to go, or a server that dies early would not show as end of
    // file and the read would last until the deadline.
    close(fds[1]);
    if (spawned != 0) {
        // After a failed spawn the pid is not defined; -1 keeps the destructor from signalling it.
        pid_ = -1;
        close(fds[0]);
        error_ = "Xvfb could not be started (install the xvfb package)";
        return;
    }
    const auto end = Clock::now() + kStartTimeout;
    const int number = ReadDisplayNumber(fds[0], end);
    close(fds[0]);
    if (number < 0) {
        error_ = "Xvfb " + screen + " named no display within 20 s (is it installed?)";
        return;
    }
    std::string name = ":";
    name += std::to_string(number);
    // Ready once a client can open it, not merely once it is named.
    while (Clock::now() < end) {
        if (Display* d = XOpenDisplay(name.c_str())) {
            XCloseDisplay(d);
            display_ = name;
            return;
        }
        if (Exited(pid_)) {
            // Exited() has already reaped the server, so the destructor must find nothing to stop.
            pid_ = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    error_ = "Xvfb on " + name + " did not answer";
}

PrivateXvfb::~PrivateXvfb() {
    if (pid_ <= 0) return;
    // SIGTERM gives the server a chance to shut down in order; SIGKILL follows if it is still
    // there after 5 s. The destructor can thus block for about 10 s.
    for (int sig : {SIGTERM, SIGKILL}) {
        kill(pid_, sig);
        const auto end = Clock::now() + kStopTimeout;
        while (Clock::now() < end) {
            if (Exited(pid_)) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
}
