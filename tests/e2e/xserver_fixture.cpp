// The CTest fixture of the end-to-end tests: starts a private Xvfb before
// them and stops it after them.
//
//   e2e_xserver start STATE [SCALE [DEPTH]]
//                             starts Xvfb on a free display (of that many
//                             bits per pel, 24 unless told), waits until it
//                             answers, writes its display and pid to STATE;
//                             without Xvfb installed, writes why into STATE
//                             (the tests then skip) and exits with
//                             kSkipped, which CTest shows as a skip
//   e2e_xserver stop STATE    stops that Xvfb and waits until it is gone
//
// Xvfb runs with -noreset: a server resets when its last client leaves, and
// a client that connects during the reset fails; between two tests there is
// no client at all. It picks its own free display number (-displayfd), so
// two build folders, or a desktop on :0, never collide.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "xserver_state.h"

namespace {

using Clock = std::chrono::steady_clock;

// The fixture's SKIP_RETURN_CODE in tests/e2e/CMakeLists.txt.
constexpr int kSkipped = 77;

constexpr auto kStartTimeout = std::chrono::seconds(20);
constexpr auto kStopTimeout = std::chrono::seconds(5);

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
    size_t paren = stat.rfind(')');
    return paren != std::string::npos && paren + 2 < stat.size() && stat[paren + 2] != 'Z' && stat[paren + 2] != 'X';
}

void Reap(pid_t pid) {
    // Only a server started by this very process can be reaped here; one
    // from an earlier run was inherited by init, which reaps it.
    while (waitpid(pid, nullptr, WNOHANG) < 0 && errno == EINTR) {
    }
}

bool StopXvfb(pid_t pid) {
    if (!IsRunningXvfb(pid)) return true;
    for (int sig : {SIGTERM, SIGKILL}) {
        kill(pid, sig);
        const auto end = Clock::now() + kStopTimeout;
        while (Clock::now() < end) {
            Reap(pid);
            if (!IsRunningXvfb(pid)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        std::fprintf(stderr, "e2e_xserver: Xvfb (pid %d) is still there after signal %d\n", pid, sig);
    }
    return false;
}

void PrintLog(const std::string& log) {
    std::ifstream in(log);
    std::stringstream s;
    s << in.rdbuf();
    std::fprintf(stderr, "---- %s\n%s----\n", log.c_str(), s.str().c_str());
}

// Reads the display number Xvfb writes once it accepts connections; -1 if
// it exits or says nothing in time.
int ReadDisplayNumber(int fd, Clock::time_point end) {
    std::string digits;
    while (Clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count());
        int ready = poll(&p, 1, left > 0 ? left : 0);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        char buf[16];
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        digits.append(buf, static_cast<size_t>(n));
        if (digits.find('\n') != std::string::npos) break;
    }
    if (digits.empty() || digits[0] < '0' || digits[0] > '9') return -1;
    return std::atoi(digits.c_str());
}

// Ready once a client can open the display, not merely once it is named.
bool Answers(const std::string& display, pid_t pid, Clock::time_point end) {
    while (Clock::now() < end) {
        if (Display* d = XOpenDisplay(display.c_str())) {
            XCloseDisplay(d);
            return true;
        }
        if (waitpid(pid, nullptr, WNOHANG) == pid) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Announces the desktop's scale the way a desktop does: Xft.dpi in the
// server's resources, 96 dpi per step.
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

int Start(const std::string& statePath, int scale, int depth) {
    // A server left by an interrupted run goes first.
    XServerState old;
    if (ReadXServerState(statePath, &old) && old.pid > 0) StopXvfb(old.pid);
    std::remove(statePath.c_str());

    const std::string xvfb = FindInPath("Xvfb");
    if (xvfb.empty()) {
        XServerState none;
        none.skip = "Xvfb is not installed, so the end-to-end tests are skipped: install the xvfb and xdotool "
                    "packages (scripts/install-deps.sh does), then run ctest -L e2e or scripts/e2e.sh BUILD_DIR";
        if (!WriteXServerState(statePath, none)) return 1;
        std::printf("%s\n", none.skip.c_str());
        return kSkipped;
    }

    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return 1;
    const std::string log = statePath + ".log";
    const pid_t pid = fork();
    if (pid < 0) return 1;
    if (pid == 0) {
        // Nothing of CTest's output pipes may reach the server, or CTest
        // would wait for it to close them; it writes to its own log.
        int in = open("/dev/null", O_RDONLY), out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0) _exit(127);
        dup2(in, 0);
        dup2(out, 1);
        dup2(out, 2);
        // The number comes back through fd 3 (dup2 clears close-on-exec).
        if (fds[1] == 3) fcntl(3, F_SETFD, 0);
        else dup2(fds[1], 3);
        // The same logical screen at every scale.
        const std::string size =
            std::to_string(1280 * scale) + "x" + std::to_string(1024 * scale) + "x" + std::to_string(depth);
        execl(xvfb.c_str(), "Xvfb", "-displayfd", "3", "-noreset", "-nolisten", "tcp", "-screen", "0", size.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    const auto end = Clock::now() + kStartTimeout;
    const int number = ReadDisplayNumber(fds[0], end);
    close(fds[0]);
    XServerState state;
    state.display = ':';
    state.display += std::to_string(number);
    state.pid = pid;
    state.scale = scale;
    if (number < 0 || !Answers(state.display, pid, end) || (scale > 1 && !AnnounceScale(state.display, scale))) {
        std::fprintf(stderr, "e2e_xserver: Xvfb did not start and answer within %lld s\n",
                     static_cast<long long>(kStartTimeout.count()));
        PrintLog(log);
        StopXvfb(pid);
        Reap(pid);
        return 1;
    }
    if (!WriteXServerState(statePath, state)) {
        std::fprintf(stderr, "e2e_xserver: cannot write %s\n", statePath.c_str());
        StopXvfb(pid);
        return 1;
    }
    std::printf("Xvfb on %s (pid %d) for the end-to-end tests\n", state.display.c_str(), pid);
    return 0;
}

int Stop(const std::string& statePath) {
    XServerState state;
    if (!ReadXServerState(statePath, &state)) {
        std::printf("no X server recorded in %s\n", statePath.c_str());
        return 0;
    }
    std::remove(statePath.c_str());
    if (!state.skip.empty()) return 0;
    if (!StopXvfb(state.pid)) return 1;
    std::printf("Xvfb on %s (pid %d) stopped\n", state.display.c_str(), state.pid);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc >= 3 ? argv[1] : "";
    if (command == "start" && argc <= 5)
        return Start(argv[2], argc >= 4 ? std::max(1, std::atoi(argv[3])) : 1, argc == 5 ? std::atoi(argv[4]) : 24);
    if (command == "stop" && argc == 3) return Stop(argv[2]);
    std::fprintf(stderr, "usage: e2e_xserver start STATE_FILE [SCALE [DEPTH]] | stop STATE_FILE\n");
    return 2;
}
