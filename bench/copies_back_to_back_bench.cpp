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

constexpr int kCopies = 20;

enum class Copies { Whole, After50Points };

void BM_CopiesBackToBack(benchmark::State& state, BenchWindow window, Copies copies) {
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
            double seconds = 0;
            for (int i = 0; i < kCopies; ++i) {
                if (copies == Copies::Whole)
                    WriteOneWindowPel(surfaces.hpsWindow);
                else
                    PlotHenonPoints(surfaces.hpsMemory, orbit, 50);
                const auto t0 = Clock::now();
                COPYPICTURE(surfaces.hpsWindow, surfaces.hpsMemory, cxWindow, cyWindow, cxPicture, cyPicture);
                seconds += std::chrono::duration<double>(Clock::now() - t0).count();
            }
            const auto t1 = Clock::now();
            for (int i = 0; i < kCopies; ++i) {
                std::memcpy(dst.data(), src.data(), bytes);
                benchmark::DoNotOptimize(dst.data());
                benchmark::ClobberMemory();
            }
            const auto t2 = Clock::now();
            copySeconds += seconds;
            memcpySeconds += std::chrono::duration<double>(t2 - t1).count();
            state.SetIterationTime(seconds);
        }
        const double n = static_cast<double>(state.iterations()) * kCopies;
        state.counters["copy_us"] = copySeconds / n * 1e6;
        state.counters["memcpy_us"] = memcpySeconds / n * 1e6;
        state.counters["copy_per_memcpy"] = memcpySeconds > 0 ? copySeconds / memcpySeconds : 0;
        state.SetLabel(std::to_string(cxPicture) + "x" + std::to_string(cyPicture) + " -> " +
                       std::to_string(cxWindow) + "x" + std::to_string(cyWindow));
    }
    WinTerminate(habBench);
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
