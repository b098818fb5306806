// COPYPICTURE, the copy of the whole picture into the whole client area,
// made whole each time (the window written before it, as a paint's copy),
// each timed beside a plain memcpy of the target's bytes in the same run:
// 1:1 at two screen sizes, compressed into a 720-line window and into the
// program's own default window, and stretched to a bigger screen. The
// picture and window come through the platform's own bitmap and surface
// allocation after the churn a session goes through (bench_surfaces.h);
// the memcpy runs between page-aligned buffers, its fastest case.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/beside_memcpy.h"
#include "bench/support/bench_surfaces.h"
#include "bench/support/program_sizes.h"
#include "draw/frame.h"
#include "platform/pm.h"

namespace {

struct CopyCase {
    LONG cxPicture, cyPicture, cxWindow, cyWindow;
    bool programDefault;  // the program's picture and default window on a 1920 × 1080 screen
};

void BM_CopyPicture(benchmark::State& state, CopyCase c) {
    if (c.programDefault) {
        const ProgramSizes sizes = ProgramSizesOnScreen(1920, 1080);
        if (!sizes.found) {
            state.SkipWithError("the program did not start on the null display");
            return;
        }
        c = CopyCase{sizes.cxPicture, sizes.cyPicture, sizes.cxClient, sizes.cyClient, true};
    }

    HAB habBench = WinInitialize(0);
    {
        BenchSurfaces surfaces(habBench, c.cxPicture, c.cyPicture, c.cxWindow, c.cyWindow);
        if (!surfaces.valid()) {
            state.SkipWithError("no picture or window");
            WinTerminate(habBench);
            return;
        }
        // Some points, so the copy moves more than one colour.
        GpiSetColor(surfaces.hpsMemory, CLR_DARKBLUE);
        for (LONG i = 0; i < 20000; ++i) {
            POINTL ptl{(i * 7919) % c.cxPicture, (i * 104729) % c.cyPicture};
            GpiSetPel(surfaces.hpsMemory, &ptl);
        }

        const size_t bytes = static_cast<size_t>(c.cxWindow) * static_cast<size_t>(c.cyWindow) * sizeof(uint32_t);
        BesideMemcpy timing(bytes);
        for (auto _ : state) {
            WriteOneWindowPel(surfaces.hpsWindow);
            state.SetIterationTime(timing.time([&] {
                COPYPICTURE(surfaces.hpsWindow, surfaces.hpsMemory, c.cxWindow, c.cyWindow, c.cxPicture,
                            c.cyPicture);
            }));
        }
        timing.report(state, "copy", static_cast<double>(state.iterations()));
        state.counters["row_page_distance"] = static_cast<double>(surfaces.rowPageDistance());
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
        state.SetLabel(std::to_string(c.cxPicture) + "x" + std::to_string(c.cyPicture) + " -> " +
                       std::to_string(c.cxWindow) + "x" + std::to_string(c.cyWindow));
    }
    WinTerminate(habBench);
}

BENCHMARK_CAPTURE(BM_CopyPicture, one_to_one_1920x1080, CopyCase{1920, 1080, 1920, 1080, false})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CopyPicture, one_to_one_3840x2160, CopyCase{3840, 2160, 3840, 2160, false})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CopyPicture, compress_to_1280x720, CopyCase{1920, 1080, 1280, 720, false})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CopyPicture, compress_to_default_window, CopyCase{0, 0, 0, 0, true})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CopyPicture, stretch_to_2560x1440, CopyCase{1920, 1080, 2560, 1440, false})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
