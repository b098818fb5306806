// A run's copy after 50 points: the program's picture (1920 x 1059 on a
// 1920 x 1080 screen) copied whole into its default window (compressed), a
// maximised one (1:1) and a 2560 x 1440 one (stretched), with 50 points of
// a Hénon orbit plotted through the run's view matrix before each copy.
// Each copy is timed beside a memcpy of the window's bytes in the same run;
// the copy makes only the pieces of the window whose source changed.
#include <benchmark/benchmark.h>

#include "bench/support/beside_memcpy.h"
#include "bench/support/henon_copy_scene.h"

namespace {

constexpr int kPointsPerCopy = 50;

void BM_CopyAfter50Points(benchmark::State& state, BenchWindow window) {
    HenonCopyScene scene(window);
    if (!scene.whyNot().empty()) {
        state.SkipWithError(scene.whyNot().c_str());
        return;
    }
    BesideMemcpy timing(scene.windowBytes());
    for (auto _ : state) {
        scene.plot(kPointsPerCopy);
        state.SetIterationTime(timing.time([&] { scene.copy(); }));
    }
    timing.report(state, "copy", static_cast<double>(state.iterations()));
    state.SetLabel(scene.label());
}

BENCHMARK_CAPTURE(BM_CopyAfter50Points, default_window, BenchWindow::Default)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CopyAfter50Points, maximised, BenchWindow::Maximised)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CopyAfter50Points, stretched_to_2560x1440, BenchWindow::Stretched)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
