// A paint at window sizes from the smallest to a 4K screen's, odd aspects
// among them: the window erased and the program's picture (1920 x 1059 on
// a 1920 x 1080 screen) copied whole into it, as the client's WM_PAINT
// does, timed beside a memcpy of the window's bytes in the same run and
// set against the floor of such a copy (support/copy_floor.h): the bytes
// it must read and write at least, moved at the memcpy's speed.
//
// A small window's memcpy runs in the first caches, while the picture's
// rows a copy samples come from further out (the picture is megabytes).
// So after the paints, the same loop once more with the paint replaced by
// a bare read of those rows, one load a cache line (the next row fetched
// ahead as the copy does): read_per_floor is what reading them alone
// costs beside the floor, the least any copy can reach here.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "bench/support/beside_memcpy.h"
#include "bench/support/bench_surfaces.h"
#include "bench/support/copy_floor.h"
#include "bench/support/program_sizes.h"
#include "draw/frame.h"
#include "platform/graphics/blit_kernel.h"
#include "platform/graphics/device.h"
#include "platform/pm.h"

namespace {

struct WindowSize {
    LONG cx, cy;  // 0, 0: the program's default window; -1, -1: maximised
};

// The rows of the picture a copy into the window samples, read one load a
// cache line (a word of every 16 pels, or of every sampled column when
// they lie further apart), the next row fetched meanwhile; each read
// followed by the memcpy as in the paint loop.
void ReadSampledRows(const BenchSurfaces& surfaces, WindowSize size, LONG cxPicture, LONG cyPicture,
                     BesideMemcpy& timing, int rounds) {
    vpm::DeviceContext::Target picture;
    if (!vpm::LookupPsTarget(surfaces.hpsMemory, &picture)) return;
    vpm::Surface& s = *picture.surface;
    const std::vector<int> rows = vpm::NearestIndexTable(0, size.cy - 1, size.cy, cyPicture, 0);
    const std::vector<int> cols = vpm::NearestIndexTable(0, size.cx - 1, size.cx, cxPicture, 0);
    const bool sparse = cxPicture > 16 * size.cx;
    uint32_t sum = 0;
    std::lock_guard lock(s.mutex());
    const uint32_t* pels = s.readPels();
    for (int round = 0; round < rounds; ++round) {
        timing.time([&] {
            for (size_t r = 0; r < rows.size(); ++r) {
                const uint32_t* row = pels + static_cast<size_t>(rows[r]) * s.pitch();
                const uint32_t* next = pels + static_cast<size_t>(rows[std::min(r + 1, rows.size() - 1)]) * s.pitch();
                if (sparse) {
                    for (const int c : cols) {
                        __builtin_prefetch(next + c);
                        sum += row[c];
                    }
                } else {
                    for (LONG c = 0; c < cxPicture; c += 16) {
                        __builtin_prefetch(next + c);
                        sum += row[c];
                    }
                }
            }
            benchmark::DoNotOptimize(sum);
        });
    }
}

void BM_Paint(benchmark::State& state, WindowSize size) {
    const ProgramSizes sizes = ProgramSizesOnScreen(1920, 1080);
    if (!sizes.found) {
        state.SkipWithError("the program did not start on the null display");
        return;
    }
    const LONG cxPicture = sizes.cxPicture, cyPicture = sizes.cyPicture;
    if (size.cx == 0) size = WindowSize{sizes.cxClient, sizes.cyClient};
    if (size.cx < 0) size = WindowSize{cxPicture, cyPicture};

    HAB habBench = WinInitialize(0);
    {
        BenchSurfaces surfaces(habBench, cxPicture, cyPicture, size.cx, size.cy);
        if (!surfaces.valid()) {
            state.SkipWithError("no picture or window");
            WinTerminate(habBench);
            return;
        }
        GpiSetColor(surfaces.hpsMemory, CLR_DARKBLUE);
        for (LONG i = 0; i < 20000; ++i) {
            POINTL ptl{(i * 7919) % cxPicture, (i * 104729) % cyPicture};
            GpiSetPel(surfaces.hpsMemory, &ptl);
        }

        const size_t bytes = static_cast<size_t>(size.cx) * static_cast<size_t>(size.cy) * sizeof(uint32_t);
        BesideMemcpy timing(bytes);
        const double perMemcpy = FloorOfCopy(cxPicture, cyPicture, size.cx, size.cy).perMemcpy();
        for (auto _ : state) {
            state.SetIterationTime(timing.time([&] {
                GpiErase(surfaces.hpsWindow);
                COPYPICTURE(surfaces.hpsWindow, surfaces.hpsMemory, size.cx, size.cy, cxPicture, cyPicture);
            }));
        }
        timing.report(state, "paint", static_cast<double>(state.iterations()));
        state.counters["floor_per_memcpy"] = perMemcpy;
        state.counters["paint_per_floor"] = timing.perMemcpy() / perMemcpy;
        BesideMemcpy reading(bytes);
        ReadSampledRows(surfaces, size, cxPicture, cyPicture, reading,
                        static_cast<int>(std::min<int64_t>(state.iterations(), 500)));
        state.counters["read_per_floor"] = reading.perMemcpy() / perMemcpy;
        state.SetLabel(std::to_string(cxPicture) + "x" + std::to_string(cyPicture) + " -> " +
                       std::to_string(size.cx) + "x" + std::to_string(size.cy));
    }
    WinTerminate(habBench);
}

#define PAINT_AT(name, cx, cy) \
    BENCHMARK_CAPTURE(BM_Paint, name, WindowSize{cx, cy})->UseManualTime()->Unit(benchmark::kMicrosecond)

PAINT_AT(w200x110, 200, 110);
PAINT_AT(w394x217, 394, 217);
PAINT_AT(w588x324, 588, 324);
PAINT_AT(w782x431, 782, 431);
PAINT_AT(w333x900, 333, 900);
PAINT_AT(w1000x300, 1000, 300);
PAINT_AT(w1600x200, 1600, 200);
PAINT_AT(default_window, 0, 0);
PAINT_AT(maximised, -1, -1);
PAINT_AT(w2560x1440, 2560, 1440);
PAINT_AT(w3840x2160, 3840, 2160);

}  // namespace
