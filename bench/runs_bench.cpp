// A whole default run of each system (the end beep's duration left out),
// timed beside the bare arithmetic of its points and beside its copies
// alone made whole, in the same run: once with the window the picture's size (every
// copy 1:1) and once with the program's default window (every copy
// compresses), both with the picture and window placed as the program's
// are (bench_surfaces.h).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>

#include "bench/support/bench_surfaces.h"
#include "bench/support/program_sizes.h"
#include "draw/drawblock.h"
#include "draw/frame.h"
#include "platform/pm.h"
#include "platform/testapi.h"

namespace {

using Clock = std::chrono::steady_clock;

// The points of each run without any drawing: the same iteration, the
// truncated products summed so nothing is optimised away.
int64_t HenonArithmetic() {
    // The map starts at (1.5, 1.5). Its literals 1.4 and 0.3 repeat the Henon row of kRuns, so a
    // change to either must be made in both.
    double x = 1.5, y = 1.5, t;
    int64_t sum = 0;
    for (int i = 0; i < 1000; ++i) {
        // t keeps 0.3 times the old x, because the next line overwrites x before y takes its new
        // value. The first step gives t = 0.45, x = 1.5 - 3.15 + 1 = -0.65, then y = 0.45.
        t = 0.3L * x;
        x = ((long double)y - (1.4L * x) * x) + 1.0L;
        y = t;
        sum += (int64_t)((long double)x * 1000) + (int64_t)((long double)y * 1000);
    }
    return sum;
}

int64_t DuffingArithmetic() {
    // Fixed time step: 10000 steps of 0.004 carry t from 0 to about 40.
    const double dt = 0.004;
    double x = -1.0, y = 1.0, t = 0.0, ynew;
    int64_t sum = 0;
    for (int i = 0; i < 10000; ++i) {
        const long double k = (((long double)x * x) * 1.0 + 0.0) + 0.3;
        // Works from the old x, y and t, and parks the result in ynew so that the next line still
        // advances x with the old y. In the first step k = 1.3, ynew = (10 + 1.3) * 0.004 + 1 =
        // 1.0452 and x = -0.996.
        ynew = ((10.0L * cosl(t)) - x * k) * dt + y;
        x = (long double)y * dt + x;
        y = ynew;
        t = (long double)t + dt;
        sum += (int64_t)((long double)x * 2000) + (int64_t)((long double)y * 2000);
    }
    return sum;
}

int64_t KamArithmetic() {
    // The angle 1.3 is the first parameter of the Kam row in kRuns. Sine and cosine are taken
    // once, outside the loops, and rounded to double.
    const double cosA = cosl(1.3L), sinA = sinl(1.3L), third = 1.0 / 30.0;
    double s = third, x, y, ynew;
    int64_t sum = 0;
    for (int orbit = 0; orbit < 15; ++orbit) {
        x = s;
        y = s;
        // An orbit ends after 400 points or once a coordinate leaves (-500, 500). The test comes
        // before each step, so the point that escapes is still summed. A NaN fails the comparisons
        // too and ends the orbit.
        for (int n = 0; n < 400 && x < 500 && x > -500 && y < 500 && y > -500; ++n) {
            const long double u = (long double)y - (long double)x * x;
            ynew = u * cosA + (long double)sinA * x;
            x = (long double)cosA * x - u * sinA;
            y = ynew;
            sum += (int64_t)((long double)x * 1000) + (int64_t)((long double)y * 1000);
        }
        // Each orbit starts on the diagonal x = y = s, with s going from 1/30 in steps of 1/30 to
        // about 0.5 for the fifteenth.
        s = (long double)s + third;
    }
    return sum;
}

struct BenchedRun {
    PFNTHREAD pfn;
    double aParam[4];
    int64_t (*arithmetic)();
};

// The benchmarks at the end of the file pick a row by its index, so the order here must match
// their 0, 1 and 2.
const BenchedRun kRuns[] = {
    {HENONTHREAD, {1.4, 0.3, 0.0, 0.0}, HenonArithmetic},
    {DUFFINGTHREAD, {1.0, 0.3, 0.0, 10.0}, DuffingArithmetic},
    {KAMTHREAD, {1.3, 0.0, 0.0, 0.0}, KamArithmetic},
};

enum class Window { OneToOne, ProgramDefault };

// Adds no handling of its own; BM_Run takes WM_RUNDONE out of the queue itself instead of
// dispatching it here.
MRESULT BenchClientProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

void BM_Run(benchmark::State& state, int iRun, Window window) {
    const BenchedRun& run = kRuns[iRun];
    // 1:1: a 1920 × 1080 picture into a window of its size; otherwise the
    // program's picture and default window on a 1920 × 1080 screen.
    ProgramSizes sizes{true, 1920, 1080, 1920, 1080};
    if (window == Window::ProgramDefault) {
        sizes = ProgramSizesOnScreen(1920, 1080);
        if (!sizes.found) {
            state.SkipWithError("the program did not start on the null display");
            return;
        }
    }
    TestSetBeepWait(FALSE);

    // hab, hwndClient, hbmPicture and DrawBlock are shared globals, not locals, so they must be
    // filled in before a draw thread starts.
    hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    WinRegisterClass(hab, "RunsBench", BenchClientProc, 0, 0);
    hwndClient = WinCreateWindow(HWND_OBJECT, "RunsBench", "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, 1, NULL, NULL);
    {
        // The inner scope makes the surfaces go away before WinTerminate ends the session they
        // were created in.
        BenchSurfaces surfaces(hab, sizes.cxPicture, sizes.cyPicture, sizes.cxClient, sizes.cyClient);
        DrawBlock.hpsWindow = surfaces.hpsWindow;
        DrawBlock.hpsMemory = surfaces.hpsMemory;
        hbmPicture = surfaces.hbmPicture;
        DrawBlock.cxFull = static_cast<SHORT>(sizes.cxPicture);
        DrawBlock.cyFull = static_cast<SHORT>(sizes.cyPicture);
        DrawBlock.cxClient = static_cast<SHORT>(sizes.cxClient);
        DrawBlock.cyClient = static_cast<SHORT>(sizes.cyClient);

        double runSeconds = 0, arithmeticSeconds = 0, copySeconds = 0;
        ULONG copies = 0;
        QMSG qmsg;
        for (auto _ : state) {
            // Counting restarts here, so the number read after the run covers this iteration
            // alone.
            TestResetBlitCount(DrawBlock.hpsWindow);
            const auto t0 = Clock::now();
            for (int i = 0; i < 4; ++i) DrawBlock.aParam[i] = run.aParam[i];
            DrawBlock.fStop = 0;
            // semGo is set before the thread starts and cleared only afterwards, so a thread
            // waiting on it is held until the start call has returned. Starting the thread and
            // waiting for its end both fall inside the timed run.
            DosSemSet(&DrawBlock.semGo);
            DosSemClear(&DrawBlock.semBusy);
            STARTDRAWTHREAD(run.pfn);
            DosSemClear(&DrawBlock.semGo);
            WAITDRAWTHREAD();
            const auto t1 = Clock::now();
            benchmark::DoNotOptimize(run.arithmetic());
            // The copies the run made, again on their own, each made whole
            // (the window written before it), as without following changes.
            copies = TestBlitCount(DrawBlock.hpsWindow);
            const auto t2 = Clock::now();
            for (ULONG i = 0; i < copies; ++i) {
                WriteOneWindowPel(DrawBlock.hpsWindow);
                COPYPICTURE(DrawBlock.hpsWindow, DrawBlock.hpsMemory, sizes.cxClient, sizes.cyClient, sizes.cxPicture,
                            sizes.cyPicture);
            }
            const auto t3 = Clock::now();
            // Removes the run's WM_RUNDONE messages after the last stamp, so they neither pile up
            // over the iterations nor count in a timing.
            while (WinPeekMsg(hab, &qmsg, hwndClient, WM_RUNDONE, WM_RUNDONE, PM_REMOVE)) {
            }
            runSeconds += std::chrono::duration<double>(t1 - t0).count();
            arithmeticSeconds += std::chrono::duration<double>(t2 - t1).count();
            copySeconds += std::chrono::duration<double>(t3 - t2).count();
            // Only the run counts as the iteration's time; the arithmetic and the repeated copies
            // reach the report through the counters alone.
            state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        }
        const double n = static_cast<double>(state.iterations());
        state.counters["run_ms"] = runSeconds / n * 1e3;
        state.counters["arithmetic_ms"] = arithmeticSeconds / n * 1e3;
        state.counters["copies_ms"] = copySeconds / n * 1e3;
        // Unlike the averaged times beside it, this is the count from the last iteration.
        state.counters["copies"] = copies;
        state.counters["run_per_arithmetic"] = arithmeticSeconds > 0 ? runSeconds / arithmeticSeconds : 0;
        state.counters["run_per_copies"] = copySeconds > 0 ? runSeconds / copySeconds : 0;
        state.SetLabel(std::to_string(sizes.cxPicture) + "x" + std::to_string(sizes.cyPicture) + " -> " +
                       std::to_string(sizes.cxClient) + "x" + std::to_string(sizes.cyClient));
        // The globals drop their handles before the surfaces behind them are destroyed at the end
        // of this scope.
        DrawBlock.hpsMemory = DrawBlock.hpsWindow = NULLHANDLE;
        hbmPicture = NULLHANDLE;
    }
    WinDestroyWindow(hwndClient);
    hwndClient = NULLHANDLE;
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
}

BENCHMARK_CAPTURE(BM_Run, Henon_one_to_one, 0, Window::OneToOne)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Run, Duffing_one_to_one, 1, Window::OneToOne)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Run, Kam_one_to_one, 2, Window::OneToOne)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Run, Henon_default_window, 0, Window::ProgramDefault)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Run, Duffing_default_window, 1, Window::ProgramDefault)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Run, Kam_default_window, 2, Window::ProgramDefault)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
