// A run's copy after 50 points: the program's picture (1920 x 1059 on a
// 1920 x 1080 screen) copied whole into its default window (compressed), a
// maximised one (1:1) and a 2560 x 1440 one (stretched), with 50 points of
// a Hénon orbit plotted through the run's view matrix before each copy.
// Each copy is timed beside a memcpy of the window's bytes in the same run;
// the copy makes only the pieces of the window whose source changed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "bench/support/bench_surfaces.h"
#include "bench/support/henon_points.h"
#include "bench/support/program_sizes.h"
#include "draw/frame.h"
#include "platform/graphics/page_aligned.h"
#include "platform/pm.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPointsPerCopy = 50;

void BM_CopyAfter50Points(benchmark::State& state, BenchWindow window) {
    const ProgramSizes sizes = ProgramSizesOnScreen(1920, 1080);
    if (!sizes.found) {
        state.SkipWithError("the program did not start on the null display");
        return;
    }
    const LONG cxPicture = sizes.cxPicture, cyPicture = sizes.cyPicture;
    const SIZEL windowSize = WindowSize(sizes, window);
    const LONG cxWindow = windowSize.cx, cyWindow = windowSize.cy;

    HAB habBench = WinInitialize(0);
    {
        BenchSurfaces surfaces(habBench, cxPicture, cyPicture, cxWindow, cyWindow);
        if (!surfaces.valid()) {
            state.SkipWithError("no picture or window");
            WinTerminate(habBench);
            return;
        }
        UseHenonView(surfaces.hpsMemory, cxPicture, cyPicture);
        HenonPoints orbit;
        PlotHenonPoints(surfaces.hpsMemory, orbit, 20000);
        COPYPICTURE(surfaces.hpsWindow, surfaces.hpsMemory, cxWindow, cyWindow, cxPicture, cyPicture);

        const size_t bytes = static_cast<size_t>(cxWindow) * static_cast<size_t>(cyWindow) * sizeof(uint32_t);
        std::vector<uint8_t, vpm::PageAlignedAllocator<uint8_t>> src(bytes, 0x5A), dst(bytes);
        double copySeconds = 0, memcpySeconds = 0;
        for (auto _ : state) {
            PlotHenonPoints(surfaces.hpsMemory, orbit, kPointsPerCopy);
            const auto t0 = Clock::now();
            COPYPICTURE(surfaces.hpsWindow, surfaces.hpsMemory, cxWindow, cyWindow, cxPicture, cyPicture);
            const auto t1 = Clock::now();
            std::memcpy(dst.data(), src.data(), bytes);
            benchmark::DoNotOptimize(dst.data());
            benchmark::ClobberMemory();
            const auto t2 = Clock::now();
            copySeconds += std::chrono::duration<double>(t1 - t0).count();
            memcpySeconds += std::chrono::duration<double>(t2 - t1).count();
            state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        }
        const double n = static_cast<double>(state.iterations());
        state.counters["copy_us"] = copySeconds / n * 1e6;
        state.counters["memcpy_us"] = memcpySeconds / n * 1e6;
        state.counters["copy_per_memcpy"] = memcpySeconds > 0 ? copySeconds / memcpySeconds : 0;
        state.SetLabel(std::to_string(cxPicture) + "x" + std::to_string(cyPicture) + " -> " +
                       std::to_string(cxWindow) + "x" + std::to_string(cyWindow));
    }
    WinTerminate(habBench);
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
