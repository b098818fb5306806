// The real `vortane` binary on an X server: time from start to first paint
// (its window is mapped and the middle of its client shows white), beside
// the same for a bare SDL window that paints itself white once
// (support/bare_sdl_window.cpp) and for a matplotlib script plotting 1000
// points of the Hénon map (support/henon_plot.py), all three watched the
// same way in the same run; and beside a bare /bin/true. Then, after the
// first paint, the program's resident memory (which holds the full-screen
// picture) and the CPU time it uses while left idle.
//
// Needs an X server; on a virtual one:
//   Xvfb :99 -screen 0 1920x1080x24 -nolisten tcp -noreset &
//   DISPLAY=:99 build/bench/startup_bench
// The matplotlib script needs Debian's python3-matplotlib and python3-tk
// (scripts/bench.sh installs them); without them its figures are left out,
// with a line saying so. The idle measurement lasts 10 s;
// VORTANE_IDLE_SECONDS=2 shortens it (the benchmark's argument idle_s, at
// least 2). CPU times come from /proc in clock ticks (usually 10 ms).
// VORTANE_BENCH_PROGRAM names another build of the program to measure in
// place of this one (an older build, to compare before and after).
#include <benchmark/benchmark.h>

// Xlib after the benchmark header: its macros (None, Bool) would break it.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/child_process.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kFirstPaintTimeout = std::chrono::seconds(20);
constexpr auto kSettle = std::chrono::seconds(1);
constexpr int kProbeHalf = 16;  // the white block looked at: 32 × 32 pels

// What shows that a watched program has painted: its top-level window by
// title, and the colour that most of the block in the window's middle has
// then (the rest may be ink, such as plotted points).
struct PaintProbe {
    const char* title;
    uint32_t rgb;            // 0xRRGGBB
    int minPerThousand;      // how much of the block must have that colour
};

// The program and the bare window paint the middle all white.
constexpr PaintProbe kProgramProbe{"Vortane", 0xFFFFFF, 1000};
constexpr PaintProbe kBareSdlProbe{"Vortane bare SDL", 0xFFFFFF, 1000};
// The script's axes face (FACE in support/henon_plot.py): Tk's canvas is
// white before matplotlib draws into it. A few of the points may fall in
// the block.
constexpr PaintProbe kMatplotlibProbe{"Vortane bench Henon", 0xE0E8F0, 900};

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

    // The mapped window with this title of process pid (a top-level
    // window, or one level down under a reparenting window manager), or 0.
    Window findWindow(pid_t pid, const char* title) { return search(DefaultRootWindow(display_), pid, title, 2); }

    // Whether the block in the middle of the window shows what the probe
    // expects. The middle lies in the client: menus, tool bars and any
    // border are at the edges.
    bool middleShows(Window w, const PaintProbe& probe) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(display_, w, &a) || a.map_state != IsViewable) return false;
        if (a.width < 2 * kProbeHalf || a.height < 2 * kProbeHalf) return false;
        XImage* img = XGetImage(display_, w, a.width / 2 - kProbeHalf, a.height / 2 - kProbeHalf, 2 * kProbeHalf,
                                2 * kProbeHalf, AllPlanes, ZPixmap);
        if (!img) return false;
        const unsigned long want = pixelOf(a.visual, probe.rgb);
        int hits = 0;
        for (int y = 0; y < 2 * kProbeHalf; y++)
            for (int x = 0; x < 2 * kProbeHalf; x++) hits += XGetPixel(img, x, y) == want;
        XDestroyImage(img);
        return hits * 1000 >= probe.minPerThousand * (2 * kProbeHalf) * (2 * kProbeHalf);
    }

private:
    // The pel value of 0xRRGGBB on a true-colour visual (what Xvfb and
    // every desktop today have).
    static unsigned long pixelOf(const Visual* v, uint32_t rgb) {
        auto place = [](unsigned long mask, unsigned channel) {
            if (mask == 0) return 0UL;
            int shift = 0;
            while (!((mask >> shift) & 1)) shift++;
            int bits = 0;
            while ((mask >> (shift + bits)) & 1) bits++;
            const unsigned long value = bits >= 8 ? channel << (bits - 8) : channel >> (8 - bits);
            return (value << shift) & mask;
        };
        return place(v->red_mask, (rgb >> 16) & 0xFF) | place(v->green_mask, (rgb >> 8) & 0xFF) |
               place(v->blue_mask, rgb & 0xFF);
    }

    bool matches(Window w, pid_t pid, const char* title) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(display_, w, &a) || a.map_state != IsViewable) return false;
        char* name = nullptr;
        if (!XFetchName(display_, w, &name) || !name) return false;
        const bool named = std::strcmp(name, title) == 0;
        XFree(name);
        if (!named) return false;
        // Another instance's window may still be around: check the owner
        // when the window says who it is (Tk's windows do not).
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

    Window search(Window parent, pid_t pid, const char* title, int depth) {
        Window root = 0, up = 0, *children = nullptr;
        unsigned int n = 0;
        if (!XQueryTree(display_, parent, &root, &up, &children, &n)) return 0;
        Window found = 0;
        for (unsigned int i = 0; i < n && !found; i++)
            if (matches(children[i], pid, title)) found = children[i];
        for (unsigned int i = 0; i < n && !found && depth > 1; i++) found = search(children[i], pid, title, depth - 1);
        if (children) XFree(children);
        return found;
    }

    Display* display_;
};

// One connection for the whole run, never closed: an X server started
// without -noreset resets itself whenever its last client leaves, and a
// connection made during the reset fails. Between two measurements the
// watcher may be the only client left.
XServer& TheXServer() {
    static XServer* server = new XServer;
    return *server;
}

// Seconds from started until the child's window shows what the probe
// expects; nothing when it exited or took too long.
std::optional<double> WaitFirstPaint(XServer& x, ChildProcess& child, const PaintProbe& probe, Clock::time_point started) {
    while (Clock::now() - started < kFirstPaintTimeout) {
        if (!child.running()) return std::nullopt;
        Window w = x.findWindow(child.pid(), probe.title);
        if (w && x.middleShows(w, probe)) return std::chrono::duration<double>(Clock::now() - started).count();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return std::nullopt;
}

// A program the bench watches, started the cheap way (posix_spawn), as a
// shell starts one: the start-up figures include the start itself. It is
// killed when it goes out of scope.
ChildOptions Watched(std::vector<std::string> args) {
    ChildOptions o;
    o.argv = std::move(args);
    o.diesWithParent = false;
    return o;
}

// Starts a program and waits for its first paint; it is killed afterwards.
std::optional<double> StartToFirstPaint(XServer& x, std::vector<std::string> args, const PaintProbe& probe) {
    const auto started = Clock::now();
    ChildProcess child(Watched(std::move(args)));
    return WaitFirstPaint(x, child, probe, started);
}

std::vector<std::string> ProgramArgs() {
    const char* other = std::getenv("VORTANE_BENCH_PROGRAM");
    return {other && *other ? other : VORTANE_BINARY};
}
std::vector<std::string> BareSdlArgs() { return {BARE_SDL_BINARY}; }
std::vector<std::string> MatplotlibArgs() { return {BENCH_PYTHON, HENON_SCRIPT}; }

// Whether the script can plot here at all: Debian's matplotlib with Tk.
bool HaveMatplotlib() {
    ChildProcess probe(Watched({BENCH_PYTHON, "-c", "import matplotlib.pyplot, tkinter"}));
    return probe.wait().exitedWith(0);
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t mid = v.size() / 2;
    return v.size() % 2 ? v[mid] : (v[mid - 1] + v[mid]) / 2;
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

// Each iteration starts the three in turn, in an order that rotates, so
// that none of them always follows the same one. The counters are medians
// over the iterations; the iteration time is the program's.
void BM_StartToFirstPaint(benchmark::State& state) {
    if (!HaveDisplay(state)) return;
    XServer& x = TheXServer();
    if (!x.ok()) {
        state.SkipWithError("cannot open the X display");
        return;
    }
    static const bool withMatplotlib = [] {
        const bool have = HaveMatplotlib();
        if (!have)
            std::fprintf(stderr, "startup_bench: %s cannot import matplotlib with Tk; its figures are left out "
                                 "(apt-get install python3-matplotlib python3-tk)\n", BENCH_PYTHON);
        return have;
    }();
    struct Subject {
        const char* what;
        std::vector<std::string> args;
        const PaintProbe& probe;
        std::vector<double> seconds;
    };
    std::vector<Subject> subjects;
    subjects.push_back({"the program", ProgramArgs(), kProgramProbe, {}});
    subjects.push_back({"the bare SDL window", BareSdlArgs(), kBareSdlProbe, {}});
    if (withMatplotlib) subjects.push_back({"the matplotlib script", MatplotlibArgs(), kMatplotlibProbe, {}});
    std::vector<double> trueSeconds;
    size_t turn = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        {
            ChildProcess bare(Watched({"/bin/true"}));
            bare.wait();
        }
        trueSeconds.push_back(std::chrono::duration<double>(Clock::now() - t0).count());

        for (size_t i = 0; i < subjects.size(); i++) {
            Subject& s = subjects[(turn + i) % subjects.size()];
            std::optional<double> t = StartToFirstPaint(x, s.args, s.probe);
            if (!t) {
                const std::string why = std::string(s.what) + " exited or did not paint within 20 s";
                std::fprintf(stderr, "startup_bench: %s\n", why.c_str());
                state.SkipWithError(why.c_str());
                return;
            }
            s.seconds.push_back(*t);
        }
        turn++;
        state.SetIterationTime(subjects[0].seconds.back());
    }
    const double program = Median(subjects[0].seconds);
    const double bareSdl = Median(subjects[1].seconds);
    const double bareExec = Median(trueSeconds);
    state.counters["first_paint_ms"] = program * 1e3;
    state.counters["bare_sdl_ms"] = bareSdl * 1e3;
    state.counters["bare_exec_ms"] = bareExec * 1e3;
    state.counters["first_paint_per_bare_sdl"] = bareSdl > 0 ? program / bareSdl : 0;
    state.counters["first_paint_per_bare_exec"] = bareExec > 0 ? program / bareExec : 0;
    if (withMatplotlib) {
        const double matplotlib = Median(subjects[2].seconds);
        state.counters["matplotlib_ms"] = matplotlib * 1e3;
        state.counters["matplotlib_per_first_paint"] = program > 0 ? matplotlib / program : 0;
    }
}

void BM_IdleAfterFirstPaint(benchmark::State& state) {
    if (!HaveDisplay(state)) return;
    XServer& x = TheXServer();
    if (!x.ok()) {
        state.SkipWithError("cannot open the X display");
        return;
    }
    const auto idle = std::chrono::seconds(state.range(0));
    for (auto _ : state) {
        ChildProcess program(Watched(ProgramArgs()));
        if (!WaitFirstPaint(x, program, kProgramProbe, Clock::now())) {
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
