// How soon a window shows its picture again once it is mapped on a real X
// server: the real `vortane` binary on a private Xvfb of 1920 x 1080, the
// server and the program held to two cores, its window unmapped and mapped
// again (the expose a desktop sends when a window comes back) and the time
// taken until the middle and the far corner of its client show the white
// picture; beside the same for a bare SDL window of the same size that
// fills itself white on each expose (support/bare_sdl_window.cpp). Once at
// the size the program chooses and once maximised (sized by hand: there is
// no window manager).
//
// Needs Xvfb; it starts its own server, so no DISPLAY is needed:
//   build/bench/xvfb_paint_bench
// VORTANE_BENCH_CPUS=2,3 picks the two cores (by default the last two).
#include <benchmark/benchmark.h>

// Xlib after the benchmark header: its macros (None, Bool) would break it.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/two_cores.h"
#include "tests/support/child_process.h"
#include "tests/support/private_xvfb.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kScreenWidth = 1920, kScreenHeight = 1080;
constexpr int kSamples = 40;
constexpr int kProbe = 4;  // a 4 x 4 block of pels is looked at
constexpr auto kTimeout = std::chrono::seconds(20);
constexpr auto kPollStep = std::chrono::microseconds(100);

// On our server, and through X11 even where a Wayland display is set.
ChildOptions OnDisplay(std::vector<std::string> argv, const std::string& display) {
    ChildOptions options;
    options.argv = std::move(argv);
    options.changes = {{"DISPLAY", display}, {"WAYLAND_DISPLAY", std::nullopt}};
    return options;
}

// A window may vanish or be unmapped between finding and reading it.
int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

class Watcher {
public:
    explicit Watcher(const std::string& display) : x_(XOpenDisplay(display.c_str())) {
        if (x_) XSetErrorHandler(IgnoreXErrors);
    }
    ~Watcher() {
        if (x_) XCloseDisplay(x_);
    }
    Watcher(const Watcher&) = delete;
    Watcher& operator=(const Watcher&) = delete;
    bool ok() const { return x_ != nullptr; }

    // The mapped top-level window of that title, or 0.
    Window find(const char* title) {
        Window root = 0, up = 0, *children = nullptr;
        unsigned int n = 0;
        if (!XQueryTree(x_, DefaultRootWindow(x_), &root, &up, &children, &n)) return 0;
        Window found = 0;
        for (unsigned int i = 0; i < n && !found; i++) {
            char* name = nullptr;
            if (viewable(children[i]) && XFetchName(x_, children[i], &name) && name) {
                if (std::strcmp(name, title) == 0) found = children[i];
                XFree(name);
            }
        }
        if (children) XFree(children);
        return found;
    }
    bool viewable(Window w) {
        XWindowAttributes a;
        return XGetWindowAttributes(x_, w, &a) && a.map_state == IsViewable;
    }
    bool size(Window w, int* width, int* height) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(x_, w, &a)) return false;
        *width = a.width;
        *height = a.height;
        return true;
    }
    // Shows the white picture: the block in the middle and the one in the
    // bottom-right corner (the last rows and columns a paint reaches).
    bool painted(Window w, int width, int height) {
        return viewable(w) && whiteAt(w, width / 2, height / 2) &&
               whiteAt(w, width - kProbe - 2, height - kProbe - 2);
    }
    void unmap(Window w) {
        XUnmapWindow(x_, w);
        XSync(x_, False);
    }
    void map(Window w) {
        XMapWindow(x_, w);
        XSync(x_, False);
    }
    void resize(Window w, int width, int height) {
        XMoveResizeWindow(x_, w, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
        XSync(x_, False);
    }

private:
    bool whiteAt(Window w, int px, int py) {
        XImage* img = XGetImage(x_, w, px, py, kProbe, kProbe, AllPlanes, ZPixmap);
        if (!img) return false;
        const unsigned long white = WhitePixel(x_, DefaultScreen(x_));
        bool all = true;
        for (int y = 0; y < kProbe && all; y++)
            for (int x = 0; x < kProbe && all; x++) all = XGetPixel(img, x, y) == white;
        XDestroyImage(img);
        return all;
    }

    Display* x_;
};

template <typename F>
bool WaitFor(F done) {
    const auto giveUp = Clock::now() + kTimeout;
    while (!done()) {
        if (Clock::now() > giveUp) return false;
        std::this_thread::sleep_for(kPollStep);
    }
    return true;
}

struct Latencies {
    std::vector<double> ms;
    double median() {
        std::sort(ms.begin(), ms.end());
        return ms.empty() ? 0 : ms[ms.size() / 2];
    }
    double p90() {
        std::sort(ms.begin(), ms.end());
        return ms.empty() ? 0 : ms[ms.size() * 9 / 10];
    }
};

// The window's repaints after a map, kSamples of them; empty when the
// window never showed its picture again.
Latencies Repaints(Watcher& x, Window w, int width, int height) {
    Latencies out;
    for (int i = 0; i < kSamples; ++i) {
        x.unmap(w);
        if (!WaitFor([&] { return !x.viewable(w); })) return Latencies{};
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const auto t0 = Clock::now();
        x.map(w);
        if (!WaitFor([&] { return x.painted(w, width, height); })) return Latencies{};
        out.ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return out;
}

// Starts `args` on the server and waits for its window `title` to show the
// picture, at width x height when those are given; 0 when it did not.
Window Painted(Watcher& x, ChildProcess& child, const char* title, int* width, int* height, bool resize) {
    Window w = 0;
    if (!WaitFor([&] {
            w = child.running() ? x.find(title) : 0;
            int ww = 0, wh = 0;
            return w && x.size(w, &ww, &wh) && x.painted(w, ww, wh);
        }))
        return 0;
    if (resize) x.resize(w, *width, *height);
    int ww = 0, wh = 0;
    if (!WaitFor([&] {
            return x.size(w, &ww, &wh) && (!resize || (ww == *width && wh == *height)) && x.painted(w, ww, wh);
        }))
        return 0;
    *width = ww;
    *height = wh;
    return w;
}

void BM_RepaintAfterMapOnXvfb(benchmark::State& state, bool maximised) {
    std::string cores;
    HoldToTwoCores(&cores);
    for (auto _ : state) {
        XvfbOptions screen;
        screen.width = kScreenWidth;
        screen.height = kScreenHeight;
        PrivateXvfb server(screen);
        if (!server.ok()) {
            state.SkipWithError(server.error().c_str());
            return;
        }
        Watcher x(server.display());
        if (!x.ok()) {
            state.SkipWithError("cannot open the private server");
            return;
        }
        int width = kScreenWidth, height = kScreenHeight;
        Latencies program, bare;
        {
            ChildProcess vortane(OnDisplay({VORTANE_BINARY}, server.display()));
            const Window w = Painted(x, vortane, "Vortane", &width, &height, maximised);
            if (!w) {
                state.SkipWithError("the program did not paint");
                return;
            }
            program = Repaints(x, w, width, height);
        }
        {
            ChildProcess window(
                OnDisplay({BARE_SDL_BINARY, std::to_string(width) + "x" + std::to_string(height)}, server.display()));
            int bw = width, bh = height;
            const Window w = Painted(x, window, "Vortane bare SDL", &bw, &bh, maximised);
            if (!w) {
                state.SkipWithError("the bare SDL window did not paint");
                return;
            }
            bare = Repaints(x, w, bw, bh);
        }
        if (program.ms.empty() || bare.ms.empty()) {
            state.SkipWithError("a window did not show its picture again after a map");
            return;
        }
        state.SetIterationTime(program.median() / 1e3);
        state.counters["program_ms"] = program.median();
        state.counters["program_p90_ms"] = program.p90();
        state.counters["bare_sdl_ms"] = bare.median();
        state.counters["program_per_bare_sdl"] = program.median() / bare.median();
        state.SetLabel(std::to_string(width) + "x" + std::to_string(height) + ", cores " + cores);
    }
}

BENCHMARK_CAPTURE(BM_RepaintAfterMapOnXvfb, default_window, false)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RepaintAfterMapOnXvfb, maximised, true)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
