// The real `vortane` binary on an X server: time from start to first paint
// (the window named "Vortane" is mapped and the middle of its client shows
// white), beside the time to start and reap a bare /bin/true in the same
// run; then, after the first paint, its resident memory (which holds the
// full-screen picture) and the CPU time it uses while left idle.
//
// Needs an X server; on a virtual one:
//   Xvfb :99 -screen 0 1280x1024x24 -nolisten tcp &
//   DISPLAY=:99 build/bench/startup_bench
// The idle measurement lasts 10 s; VORTANE_IDLE_SECONDS=2 shortens it
// (the benchmark's argument idle_s, at least 2). CPU times come from
// /proc in clock ticks (usually 10 ms).
#include <benchmark/benchmark.h>

// Xlib after the benchmark header: its macros (None, Bool) would break it.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kFirstPaintTimeout = std::chrono::seconds(20);
constexpr auto kSettle = std::chrono::seconds(1);
constexpr int kProbeHalf = 16;  // the white block looked at: 32 × 32 pels

// A child process with stdin and stderr on /dev/null, killed and reaped
// when it goes out of scope.
class Child {
public:
    explicit Child(const char* path) {
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        char* argv[] = {const_cast<char*>(path), nullptr};
        if (posix_spawn(&pid_, path, &fa, nullptr, argv, environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
    }
    ~Child() {
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return pid_; }
    bool running() {
        if (pid_ <= 0 || reaped_) return false;
        if (waitpid(pid_, nullptr, WNOHANG) == 0) return true;
        reaped_ = true;
        return false;
    }
    void wait() {
        if (pid_ > 0 && !reaped_) waitpid(pid_, nullptr, 0);
        reaped_ = true;
    }

private:
    pid_t pid_ = -1;
    bool reaped_ = false;
};

// A window may vanish between finding and reading it; that is not an error.
int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

class XServer {
public:
    XServer() : display_(XOpenDisplay(nullptr)) {
        if (display_) XSetErrorHandler(IgnoreXErrors);
    }
    ~XServer() {
        if (display_) XCloseDisplay(display_);
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    bool ok() const { return display_ != nullptr; }
    long screenPels() const {
        return static_cast<long>(DisplayWidth(display_, DefaultScreen(display_))) *
               DisplayHeight(display_, DefaultScreen(display_));
    }

    // The mapped window named "Vortane" of process pid (a top-level window,
    // or one level down under a reparenting window manager), or 0.
    Window programWindow(pid_t pid) { return search(DefaultRootWindow(display_), pid, 2); }

    // Whether the block in the middle of the window is all white. The
    // middle lies in the client: the menu and any border are at the edges.
    bool middleIsWhite(Window w) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(display_, w, &a) || a.map_state != IsViewable) return false;
        if (a.width < 2 * kProbeHalf || a.height < 2 * kProbeHalf) return false;
        XImage* img = XGetImage(display_, w, a.width / 2 - kProbeHalf, a.height / 2 - kProbeHalf, 2 * kProbeHalf,
                                2 * kProbeHalf, AllPlanes, ZPixmap);
        if (!img) return false;
        const unsigned long white = WhitePixel(display_, DefaultScreen(display_));
        bool all = true;
        for (int y = 0; y < 2 * kProbeHalf && all; y++)
            for (int x = 0; x < 2 * kProbeHalf && all; x++) all = XGetPixel(img, x, y) == white;
        XDestroyImage(img);
        return all;
    }

private:
    bool matches(Window w, pid_t pid) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(display_, w, &a) || a.map_state != IsViewable) return false;
        char* name = nullptr;
        if (!XFetchName(display_, w, &name) || !name) return false;
        const bool named = std::strcmp(name, "Vortane") == 0;
        XFree(name);
        if (!named) return false;
        // Another instance's window may still be around: check the owner
        // when the window says who it is.
        Atom type = 0;
        int format = 0;
        unsigned long n = 0, left = 0;
        unsigned char* data = nullptr;
        const Atom netWmPid = XInternAtom(display_, "_NET_WM_PID", False);
        bool owned = true;
        if (XGetWindowProperty(display_, w, netWmPid, 0, 1, False, XA_CARDINAL, &type, &format, &n, &left, &data) ==
                Success &&
            data) {
            if (n == 1 && format == 32) owned = *reinterpret_cast<unsigned long*>(data) == static_cast<unsigned long>(pid);
            XFree(data);
        }
        return owned;
    }

    Window search(Window parent, pid_t pid, int depth) {
        Window root = 0, up = 0, *children = nullptr;
        unsigned int n = 0;
        if (!XQueryTree(display_, parent, &root, &up, &children, &n)) return 0;
        Window found = 0;
        for (unsigned int i = 0; i < n && !found; i++)
            if (matches(children[i], pid)) found = children[i];
        for (unsigned int i = 0; i < n && !found && depth > 1; i++) found = search(children[i], pid, depth - 1);
        if (children) XFree(children);
        return found;
    }

    Display* display_;
};

// Seconds from now until the child's window shows white; nothing when it
// exited or took too long.
std::optional<double> WaitFirstPaint(XServer& x, Child& child, Clock::time_point started) {
    while (Clock::now() - started < kFirstPaintTimeout) {
        if (!child.running()) return std::nullopt;
        Window w = x.programWindow(child.pid());
        if (w && x.middleIsWhite(w)) return std::chrono::duration<double>(Clock::now() - started).count();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return std::nullopt;
}

// A "Name:" field of /proc/PID/status as a number (VmRSS is in KiB), -1
// when it cannot be read.
long StatusField(pid_t pid, const std::string& name) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(name + ":", 0) == 0) return std::strtol(line.c_str() + name.size() + 1, nullptr, 10);
    return -1;
}

// User plus system CPU time of a process in seconds, -1 when unreadable.
double CpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string all;
    std::getline(in, all);  // one line
    // The command name may hold blanks; the fields after it are plain.
    const size_t close = all.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(all.substr(close + 2));
    std::string skip;
    // Fields 3 to 13 come before utime (14) and stime (15).
    for (int i = 3; i <= 13; i++) fields >> skip;
    unsigned long long utime = 0, stime = 0;
    if (!(fields >> utime >> stime)) return -1;
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

bool HaveDisplay(benchmark::State& state) {
    const char* d = std::getenv("DISPLAY");
    if (!d || !*d) {
        state.SkipWithError("DISPLAY is not set: run under an X server (e.g. Xvfb :99 & DISPLAY=:99)");
        return false;
    }
    return true;
}

void BM_StartToFirstPaint(benchmark::State& state) {
    if (!HaveDisplay(state)) return;
    XServer x;
    if (!x.ok()) {
        state.SkipWithError("cannot open the X display");
        return;
    }
    double paintSeconds = 0, trueSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        {
            Child bare("/bin/true");
            bare.wait();
        }
        trueSeconds += std::chrono::duration<double>(Clock::now() - t0).count();

        const auto started = Clock::now();
        Child program(VORTANE_BINARY);
        std::optional<double> s = WaitFirstPaint(x, program, started);
        if (!s) {
            state.SkipWithError("the program exited or showed no white client within 20 s");
            break;
        }
        paintSeconds += *s;
        state.SetIterationTime(*s);
    }
    const double n = static_cast<double>(state.iterations());
    if (n > 0) {
        state.counters["first_paint_ms"] = paintSeconds / n * 1e3;
        state.counters["bare_exec_ms"] = trueSeconds / n * 1e3;
        state.counters["first_paint_per_bare_exec"] = trueSeconds > 0 ? paintSeconds / trueSeconds : 0;
    }
}

void BM_IdleAfterFirstPaint(benchmark::State& state) {
    if (!HaveDisplay(state)) return;
    XServer x;
    if (!x.ok()) {
        state.SkipWithError("cannot open the X display");
        return;
    }
    const auto idle = std::chrono::seconds(state.range(0));
    for (auto _ : state) {
        Child program(VORTANE_BINARY);
        if (!WaitFirstPaint(x, program, Clock::now())) {
            state.SkipWithError("the program exited or showed no white client within 20 s");
            break;
        }
        const long rssKiB = StatusField(program.pid(), "VmRSS");
        const long threads = StatusField(program.pid(), "Threads");
        // CPU is read at the start, after a settling second and at the end,
        // so work left over from start-up is told apart from steady idling.
        const double cpu0 = CpuSeconds(program.pid());
        const auto t0 = Clock::now();
        std::this_thread::sleep_for(kSettle);
        const double cpuSettled = CpuSeconds(program.pid());
        std::this_thread::sleep_until(t0 + idle);
        const double cpu1 = CpuSeconds(program.pid());
        const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
        const long rssEndKiB = StatusField(program.pid(), "VmRSS");
        if (!program.running() || rssKiB < 0 || rssEndKiB < 0 || cpu0 < 0 || cpuSettled < 0 || cpu1 < 0) {
            state.SkipWithError("the program ended while idle");
            break;
        }
        state.SetIterationTime(wall);
        // The picture has the screen's size less the decorations, 4 bytes a
        // pel: the screen's own size is its upper bound.
        const double screenKiB = static_cast<double>(x.screenPels()) * 4 / 1024;
        state.counters["rss_kib"] = static_cast<double>(rssKiB);
        state.counters["rss_after_idle_kib"] = static_cast<double>(rssEndKiB);
        state.counters["screen_picture_kib"] = screenKiB;
        state.counters["rss_per_screen_picture"] = static_cast<double>(rssKiB) / screenKiB;
        state.counters["threads"] = static_cast<double>(threads);
        state.counters["idle_cpu_ms"] = (cpu1 - cpu0) * 1e3;
        state.counters["idle_cpu_first_s_ms"] = (cpuSettled - cpu0) * 1e3;
        state.counters["idle_cpu_after_first_s_ms"] = (cpu1 - cpuSettled) * 1e3;
        state.counters["idle_cpu_per_wall"] = (cpu1 - cpu0) / wall;
    }
}

void IdleSeconds(benchmark::internal::Benchmark* b) {
    long seconds = 10;
    if (const char* s = std::getenv("VORTANE_IDLE_SECONDS"); s && *s) seconds = std::max(2L, std::strtol(s, nullptr, 10));
    b->ArgName("idle_s")->Arg(seconds);
}

BENCHMARK(BM_StartToFirstPaint)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleAfterFirstPaint)->Apply(IdleSeconds)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
