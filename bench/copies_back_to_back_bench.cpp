// Copies of the program's picture (1920 x 1059 on a 1920 x 1080 screen)
// into a window one after the other, as a run makes them, timed together
// beside as many memcpys of the window's bytes one after the other, in the
// same run: each copy made whole (the window written before it, as when
// paints follow each other), and each after 50 points of a Hénon orbit
// (what a Hénon run does between two copies), which the copy follows.
// Unlike a copy followed by a memcpy, which pushes the copy's pels out of
// the caches, here each copy finds what the one before left there.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/support/beside_memcpy.h"
#include "bench/support/bench_surfaces.h"
#include "bench/support/henon_copy_scene.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kCopies = 20;

enum class Copies { Whole, After50Points };

void BM_CopiesBackToBack(benchmark::State& state, BenchWindow window, Copies copies) {
    HenonCopyScene scene(window);
    if (!scene.whyNot().empty()) {
        state.SkipWithError(scene.whyNot().c_str());
        return;
    }
    BesideMemcpy timing(scene.windowBytes());
    for (auto _ : state) {
        double seconds = 0;
        for (int i = 0; i < kCopies; ++i) {
            if (copies == Copies::Whole)
                WriteOneWindowPel(scene.window());
            else
                scene.plot(50);
            const auto t0 = Clock::now();
            scene.copy();
            seconds += std::chrono::duration<double>(Clock::now() - t0).count();
        }
        for (int i = 0; i < kCopies; ++i) timing.timeMemcpy();
        timing.addStep(seconds);
        state.SetIterationTime(seconds);
    }
    timing.report(state, "copy", static_cast<double>(state.iterations()) * kCopies);
    state.SetLabel(scene.label());
}

BENCHMARK_CAPTURE(BM_CopiesBackToBack, whole_default_window, BenchWindow::Default, Copies::Whole)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CopiesBackToBack, whole_maximised, BenchWindow::Maximised, Copies::Whole)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CopiesBackToBack, whole_stretched_to_2560x1440, BenchWindow::Stretched, Copies::Whole)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CopiesBackToBack, after_50_points_default_window, BenchWindow::Default, Copies::After50Points)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CopiesBackToBack, after_50_points_maximised, BenchWindow::Maximised, Copies::After50Points)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
