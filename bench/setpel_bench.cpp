// GpiSetPel, one call per point as a run plots them: the points of a long
// Hénon orbit through the Hénon run's view matrix into the program's
// 1920 × 1080 picture, timed beside the floor of the same work, the same
// points scaled and stored into a plain array of the picture's size, in
// the same run. Once into the picture's memory presentation space (what a
// run draws into), once into a window's micro presentation space.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "bench/support/bench_surfaces.h"
#include "bench/support/henon_points.h"
#include "draw/frame.h"
#include "platform/pm.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr LONG kCx = 1920, kCy = 1080;
constexpr int kPoints = 100000;

// The orbit from the run's start point and parameters.
std::vector<POINTL> HenonOrbit() {
    std::vector<POINTL> points;
    points.reserve(kPoints);
    HenonPoints orbit;
    for (int i = 0; i < kPoints; ++i) points.push_back(orbit.next());
    return points;
}

enum class Space { Picture, Window };

void BM_SetPel(benchmark::State& state, Space space) {
    HAB habBench = WinInitialize(0);
    {
        BenchSurfaces surfaces(habBench, kCx, kCy, kCx, kCy);
        if (!surfaces.valid()) {
            state.SkipWithError("no picture or window");
            WinTerminate(habBench);
            return;
        }
        // The Hénon run's world window and scales.
        MATRIXLF matlf;
        SETVIEWMATRIX(&matlf, -1.5, -0.5, 1.3, 0.5, 1000, 1000, kCx, kCy);
        const HPS hps = space == Space::Picture ? surfaces.hpsMemory : surfaces.hpsWindow;
        GpiSetDefaultViewMatrix(hps, 9, &matlf, TRANSFORM_REPLACE);
        GpiSetColor(hps, CLR_DARKBLUE);
        const std::vector<POINTL> points = HenonOrbit();

        // The floor: the matrix's scale and offset (in 16.16, as the
        // platform applies it) and one store per point.
        std::vector<uint32_t> plain(static_cast<size_t>(kCx) * kCy, 0xFFFFFF);
        const int64_t m11 = matlf.fxM11, m22 = matlf.fxM22, m31 = matlf.lM31, m32 = matlf.lM32;

        double setPelSeconds = 0, plainSeconds = 0;
        for (auto _ : state) {
            const auto t0 = Clock::now();
            for (const POINTL& p : points) {
                POINTL ptl = p;
                GpiSetPel(hps, &ptl);
            }
            const auto t1 = Clock::now();
            for (const POINTL& p : points) {
                const int64_t dx = ((p.x * m11 + 32768) >> 16) + m31;
                const int64_t dy = ((p.y * m22 + 32768) >> 16) + m32;
                if (dx >= 0 && dx < kCx && dy >= 0 && dy < kCy)
                    plain[static_cast<size_t>(kCy - 1 - dy) * kCx + static_cast<size_t>(dx)] = 0x000080;
            }
            benchmark::DoNotOptimize(plain.data());
            benchmark::ClobberMemory();
            const auto t2 = Clock::now();
            setPelSeconds += std::chrono::duration<double>(t1 - t0).count();
            plainSeconds += std::chrono::duration<double>(t2 - t1).count();
            state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        }
        const double n = static_cast<double>(state.iterations()) * kPoints;
        state.counters["ns_per_point"] = setPelSeconds / n * 1e9;
        state.counters["plain_ns_per_point"] = plainSeconds / n * 1e9;
        state.counters["setpel_per_plain"] = plainSeconds > 0 ? setPelSeconds / plainSeconds : 0;
    }
    WinTerminate(habBench);
}

BENCHMARK_CAPTURE(BM_SetPel, picture, Space::Picture)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SetPel, window, Space::Window)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
