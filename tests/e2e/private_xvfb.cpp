/*
 * Runs an X server as a child process and learns its display number through a pipe. The
 * constructor forks, then waits up to 20 seconds for that number; display_ stays empty when any
 * step fails, which is how ok() tells. The destructor ends and reaps the child through pid_.
 * WriteCookieFile stands apart and makes an authority file of the kind the constructor can pass
 * on.
 */
#include "private_xvfb.h"

#include <X11/Xauth.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "xserver_state.h"

namespace {
using Clock = std::chrono::steady_clock;
}

bool PrivateXvfb::Installed() { return !FindInPath("Xvfb").empty(); }

PrivateXvfb::PrivateXvfb(const std::string& size, const std::string& authFile) {
    const std::string xvfb = FindInPath("Xvfb");
    int fds[2];
    if (xvfb.empty() || pipe2(fds, O_CLOEXEC) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        const int null = open("/dev/null", O_RDWR);
        if (null < 0) _exit(127);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        dup2(fds[1], 3);  // the number comes back here (dup2 clears close-on-exec)
        if (authFile.empty())
            execl(xvfb.c_str(), "Xvfb", "-displayfd", "3", "-noreset", "-nolisten", "tcp", "-screen", "0", size.c_str(),
                  static_cast<char*>(nullptr));
        else
            execl(xvfb.c_str(), "Xvfb", "-displayfd", "3", "-noreset", "-nolisten", "tcp", "-screen", "0", size.c_str(),
                  "-auth", authFile.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // With the parent's copy closed, a server that dies early ends the pipe: read returns 0 and
    // the loop stops without waiting out the deadline.
    close(fds[1]);
    if (pid_ < 0) {
        close(fds[0]);
        return;
    }
    // Xvfb writes the number once it listens.
    std::string digits;
    const auto end = Clock::now() + std::chrono::seconds(20);
    while (digits.find('\n') == std::string::npos && Clock::now() < end) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        char buf[16];
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        digits.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    // atoi stops at the newline, so "99\n" becomes ":99".
    if (!digits.empty() && digits[0] >= '0' && digits[0] <= '9') {
        display_ = ':';
        display_ += std::to_string(std::atoi(digits.c_str()));
    }
}

PrivateXvfb::~PrivateXvfb() {
    // pid_ is -1 when nothing was forked, and kill(-1) would signal every process it may.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    const auto end = Clock::now() + std::chrono::seconds(5);
    // WNOHANG gives 0 while the child still runs; the call that returns its pid has also reaped
    // it.
    while (waitpid(pid_, nullptr, WNOHANG) == 0) {
        if (Clock::now() > end) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool WriteCookieFile(const std::string& path, const std::string& cookie16) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    static char name[] = "MIT-MAGIC-COOKIE-1";
    Xauth entry{};
    entry.family = FamilyWild;  // any address, and with no number any display
    entry.name = name;
    // 18, without the terminating null.
    entry.name_length = sizeof name - 1;
    std::string data = cookie16;
    entry.data = data.data();
    entry.data_length = static_cast<unsigned short>(data.size());
    const bool written = XauWriteAuth(f, &entry) == 1;
    // fclose comes first so the file is closed even after a failed write, and a failed flush
    // counts too.
    return std::fclose(f) == 0 && written;
}
