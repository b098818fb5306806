// How long the main window takes to repaint on request: the client is
// invalidated from another thread (the way a host's expose reaches the main
// thread) and timed until its WM_PAINT has returned and until the next
// present, first with nothing running and then while a default Duffing run
// copies its picture into the window 100 times. Beside them, in the same
// run, one copy of the picture into the client alone: a paint erases the
// client and makes that copy, so while a run copies it should wait for at
// most the copy in progress, about two copies in all.
//
// Runs on the null display, no X server needed:
//   build/bench/paint_latency_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "app/entry.h"
#include "app/mainwnd.h"
#include "bench/support/duffing_run.h"
#include "dialogs/paramdlg.h"
#include "draw/frame.h"
#include "draw/drawblock.h"
#include "platform/pm.h"
#include "platform/testapi.h"
#include "platform/window/main_tasks.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kIdleSamples = 50;
constexpr int kTimeoutMs = 5000;

// Wraps the client's procedure to note each paint that has returned and
// the present count at that moment.
struct PaintProbe {
    std::mutex mutex;
    std::condition_variable painted;
    unsigned long paints = 0;
    unsigned long presentsAtPaint = 0;
    PFNWP pfnClient = nullptr;
};
PaintProbe probe;

MRESULT PaintProbeProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    MRESULT r = probe.pfnClient(hwnd, msg, mp1, mp2);
    if (msg == WM_PAINT) {
        {
            std::lock_guard lock(probe.mutex);
            probe.paints++;
            probe.presentsAtPaint = TestPresentCount();
        }
        probe.painted.notify_all();
    }
    return r;
}

struct Latency {
    double paintSeconds = -1;  // until WM_PAINT returned; negative: it never did
    double shownSeconds = -1;  // until the present after it
};

// One request: invalidate the whole client on the main thread, wait for
// the paint that follows and for the present that puts it on the screen.
Latency MeasureRepaint() {
    Latency out;
    unsigned long before = 0;
    const auto t0 = Clock::now();
    // Read on the main thread, where no paint can be half done.
    if (!vpm::RunOnMainThread([&] {
            {
                std::lock_guard lock(probe.mutex);
                before = probe.paints;
            }
            WinInvalidateRect(hwndClient, NULL, FALSE);
        }))
        return out;
    unsigned long presentsAtPaint = 0;
    {
        std::unique_lock lock(probe.mutex);
        if (!probe.painted.wait_for(lock, std::chrono::milliseconds(kTimeoutMs), [&] { return probe.paints > before; }))
            return out;
        presentsAtPaint = probe.presentsAtPaint;
    }
    const auto t1 = Clock::now();
    out.paintSeconds = std::chrono::duration<double>(t1 - t0).count();
    // The present is made by the main loop once it runs out of messages.
    while (TestPresentCount() <= presentsAtPaint) {
        if (Clock::now() - t1 > std::chrono::milliseconds(kTimeoutMs)) return out;
        std::this_thread::yield();
    }
    out.shownSeconds = std::chrono::duration<double>(Clock::now() - t0).count();
    return out;
}

// One whole copy of the picture into the client at its size, on the main
// thread with nothing else running: what a paint's copy costs (the client
// written first, so the copy is not only of what changed since the last).
double MeasureOneCopy() {
    double seconds = -1;
    vpm::RunOnMainThread([&] {
        POINTL corner{0, 0};
        GpiSetPel(DrawBlock.hpsWindow, &corner);
        const auto t0 = Clock::now();
        COPYPICTURE(DrawBlock.hpsWindow, DrawBlock.hpsMemory, DrawBlock.cxClient, DrawBlock.cyClient, DrawBlock.cxFull,
                    DrawBlock.cyFull);
        seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    });
    return seconds;
}

struct Tally {
    double sum = 0, max = 0;
    long n = 0;
    void add(double s) {
        sum += s;
        max = std::max(max, s);
        n++;
    }
    double meanUs() const { return n ? sum / static_cast<double>(n) * 1e6 : 0; }
};

void BM_PaintLatency(benchmark::State& state) {
    TestSetScreenSize(1920, 1080);
    TestSetBeepWait(FALSE);
    if (!TestStartProgram(VORTANEMAIN) || !TestWaitIdle()) {
        state.SkipWithError("the program did not start");
        return;
    }
    vpm::RunOnMainThread([] { probe.pfnClient = WinSubclassWindow(hwndClient, PaintProbeProc); });
    if (!probe.pfnClient) {
        state.SkipWithError("cannot wrap the client window");
        TestStopProgram();
        return;
    }

    Tally idlePaint, idleShown, busyPaint, busyShown, copy;
    unsigned long runCopies = 0, runs = 0;
    for (auto _ : state) {
        for (int i = 0; i < kIdleSamples; ++i) {
            Latency l = MeasureRepaint();
            if (l.shownSeconds < 0) {
                state.SkipWithError("an idle repaint did not happen");
                break;
            }
            idlePaint.add(l.paintSeconds);
            idleShown.add(l.shownSeconds);
        }
        if (!TestWaitIdle()) {
            state.SkipWithError("the program did not come to rest");
            break;
        }
        for (int i = 0; i < kIdleSamples; ++i) copy.add(MeasureOneCopy());

        // Copies into the window are blits on hpsWindow; our own paints
        // make one each, so they are taken off.
        TestResetBlitCount(DrawBlock.hpsWindow);
        unsigned long paintsBefore = 0;
        {
            std::lock_guard lock(probe.mutex);
            paintsBefore = probe.paints;
        }
        if (!StartDuffingRun()) {
            state.SkipWithError("the Duffing run did not start");
            break;
        }
        while (TestRunningThreadCount() > 0) {
            Latency l = MeasureRepaint();
            if (l.shownSeconds < 0) {
                state.SkipWithError("a repaint during the run did not happen");
                break;
            }
            busyPaint.add(l.paintSeconds);
            busyShown.add(l.shownSeconds);
        }
        TestWaitIdle(TRUE);
        {
            std::lock_guard lock(probe.mutex);
            runCopies += TestBlitCount(DrawBlock.hpsWindow) - (probe.paints - paintsBefore);
        }
        runs++;
    }

    state.counters["idle_paint_us"] = idlePaint.meanUs();
    state.counters["idle_shown_us"] = idleShown.meanUs();
    state.counters["busy_paint_us"] = busyPaint.meanUs();
    state.counters["busy_shown_us"] = busyShown.meanUs();
    state.counters["busy_paint_max_us"] = busyPaint.max * 1e6;
    state.counters["copy_us"] = copy.meanUs();
    state.counters["busy_paint_per_copy"] = copy.n && busyPaint.n ? busyPaint.meanUs() / copy.meanUs() : 0;
    state.counters["idle_paint_per_copy"] = copy.n && idlePaint.n ? idlePaint.meanUs() / copy.meanUs() : 0;
    state.counters["busy_per_idle_paint"] = idlePaint.n && busyPaint.n ? busyPaint.meanUs() / idlePaint.meanUs() : 0;
    state.counters["busy_per_idle_shown"] = idleShown.n && busyShown.n ? busyShown.meanUs() / idleShown.meanUs() : 0;
    state.counters["busy_samples_per_run"] = runs ? static_cast<double>(busyPaint.n) / static_cast<double>(runs) : 0;
    state.counters["copies_per_run"] = runs ? static_cast<double>(runCopies) / static_cast<double>(runs) : 0;

    vpm::RunOnMainThread([] { WinSubclassWindow(hwndClient, probe.pfnClient); });
    TestStopProgram();
}

// Each iteration is 50 idle repaints and one whole Duffing run.
BENCHMARK(BM_PaintLatency)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
