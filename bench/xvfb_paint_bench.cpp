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

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/two_cores.h"
#include "tests/support/child_process.h"
#include "tests/support/private_xvfb.h"
#include "tests/support/shot.h"
#include "tests/support/wait_for.h"
#include "tests/support/x_client.h"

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

// Waits for what the server shows, looking every 100 us: the latency is
// taken to a tenth of a millisecond.
bool WaitForScreen(const std::function<bool()>& done) { return WaitFor(done, kTimeout, kPollStep); }

// Whether a window shows the white picture: the block in the middle and the
// one in the bottom-right corner (the last rows and columns a paint
// reaches) of its width x height.
bool Painted(XClient& x, unsigned long w, int width, int height) {
    auto whiteAt = [&](int px, int py) {
        const Shot s = x.windowShot(w, px, py, kProbe, kProbe);
        return s.width == kProbe && s.height == kProbe &&
               s.count(0xFFFFFF, px, py, px + kProbe, py + kProbe) == kProbe * kProbe;
    };
    return x.viewable(w).has_value() && whiteAt(width / 2, height / 2) &&
           whiteAt(width - kProbe - 2, height - kProbe - 2);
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
Latencies Repaints(XClient& x, unsigned long w, int width, int height) {
    Latencies out;
    for (int i = 0; i < kSamples; ++i) {
        x.unmap(w);
        if (!WaitForScreen([&] { return !x.viewable(w); })) return Latencies{};
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const auto t0 = Clock::now();
        x.map(w);
        if (!WaitForScreen([&] { return Painted(x, w, width, height); })) return Latencies{};
        out.ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return out;
}

// Starts `args` on the server and waits for its window `title` to show the
// picture, at width x height when those are given; 0 when it did not.
unsigned long Painted(XClient& x, ChildProcess& child, const char* title, int* width, int* height, bool resize) {
    std::optional<WindowBox> box;
    if (!WaitForScreen([&] {
            box = child.running() ? x.windowNamed(title) : std::nullopt;
            return box && Painted(x, box->id, box->width, box->height);
        }))
        return 0;
    const unsigned long w = box->id;
    if (resize) x.moveResize(w, 0, 0, *width, *height);
    if (!WaitForScreen([&] {
            box = x.windowById(w);
            return box && (!resize || (box->width == *width && box->height == *height)) &&
                   Painted(x, w, box->width, box->height);
        }))
        return 0;
    *width = box->width;
    *height = box->height;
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
        XClient x(server.display().c_str());
        if (!x.ok()) {
            state.SkipWithError("cannot open the private server");
            return;
        }
        int width = kScreenWidth, height = kScreenHeight;
        Latencies program, bare;
        {
            ChildProcess vortane(OnDisplay({VORTANE_BINARY}, server.display()));
            const unsigned long w = Painted(x, vortane, "Vortane", &width, &height, maximised);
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
            const unsigned long w = Painted(x, window, "Vortane bare SDL", &bw, &bh, maximised);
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
