// COPYPICTURE of a 1920 × 1080 picture into targets of three sizes, each
// timed beside a plain memcpy of the target's bytes in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "draw/frame.h"
#include "platform/pm.h"
#include "platform/testapi.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr LONG kPictureCx = 1920;
constexpr LONG kPictureCy = 1080;

void BM_CopyPicture(benchmark::State& state) {
    const LONG cx = static_cast<LONG>(state.range(0));
    const LONG cy = static_cast<LONG>(state.range(1));

    HAB habBench = WinInitialize(0);
    HDC hdcMemory = DevOpenDC(habBench, OD_MEMORY, "*", 0, NULL, NULLHANDLE);
    SIZEL sizl{kPictureCx, kPictureCy};
    HPS hpsMemory = GpiCreatePS(habBench, hdcMemory, &sizl, PU_ARBITRARY | GPIA_ASSOC);
    BITMAPINFOHEADER bmp{sizeof(BITMAPINFOHEADER), kPictureCx, kPictureCy, 1, 24};
    HBITMAP hbm = GpiCreateBitmap(hpsMemory, &bmp, 0, NULL, NULL);
    GpiSetBitmap(hpsMemory, hbm);
    GpiErase(hpsMemory);
    // Some points, so the copy moves more than one colour.
    GpiSetColor(hpsMemory, CLR_DARKBLUE);
    for (LONG i = 0; i < 20000; ++i) {
        POINTL ptl{(i * 7919) % kPictureCx, (i * 104729) % kPictureCy};
        GpiSetPel(hpsMemory, &ptl);
    }
    HDC hdcWindow = TestCreateSurfaceDC(cx, cy);
    SIZEL sizlWindow{0, 0};
    HPS hpsWindow = GpiCreatePS(habBench, hdcWindow, &sizlWindow, PU_PELS | GPIT_MICRO | GPIA_ASSOC);

    const size_t bytes = static_cast<size_t>(cx) * static_cast<size_t>(cy) * sizeof(uint32_t);
    std::vector<uint8_t> src(bytes, 0x5A), dst(bytes);

    double copySeconds = 0, memcpySeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        COPYPICTURE(hpsWindow, hpsMemory, cx, cy, kPictureCx, kPictureCy);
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
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));

    GpiDestroyPS(hpsWindow);
    TestDestroySurfaceDC(hdcWindow);
    GpiSetBitmap(hpsMemory, NULLHANDLE);
    GpiDestroyPS(hpsMemory);
    GpiDeleteBitmap(hbm);
    DevCloseDC(hdcMemory);
    WinTerminate(habBench);
}

BENCHMARK(BM_CopyPicture)
    ->ArgNames({"cx", "cy"})
    ->Args({1920, 1080})
    ->Args({1280, 720})
    ->Args({2560, 1440})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
