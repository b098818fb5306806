// A Duffing run in the program's window maximised on a real X server: the
// program runs in this process on its SDL driver, on a private Xvfb of
// 1920 x 1080, and the process and the server are held to two cores, as on
// a small machine. Timed from the start the dialog's OK makes to the end of
// its last copy (its copies, the presents the main thread makes of
// them meanwhile and the server's work all share the two cores), beside
// the copies of that run made again alone, each whole, on the main thread.
//
// Needs Xvfb; it starts its own server, so no DISPLAY is needed:
//   build/bench/xvfb_run_bench
// VORTANE_BENCH_CPUS=2,3 picks the two cores (by default the last two this
// process may use).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "app/entry.h"
#include "app/mainwnd.h"
#include "bench/support/duffing_run.h"
#include "bench/support/two_cores.h"
#include "dialogs/paramdlg.h"
#include "draw/drawblock.h"
#include "draw/frame.h"
#include "platform/pm.h"
#include "platform/testapi.h"
#include "platform/window/main_tasks.h"
#include "tests/support/private_xvfb.h"
#include "tests/support/wait_for.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kScreenWidth = 1920, kScreenHeight = 1080;

// Waits for the drawing thread to end, looking every 100 us (a poll that
// costs the two cores nothing worth counting).
bool WaitForRunEnd() {
    return WaitFor([] { return TestRunningThreadCount() == 0; }, std::chrono::seconds(30),
                   std::chrono::microseconds(100));
}

// Waits until the run has made its last copy into the window: the thread
// itself ends only after the end beep, which sounds for 200 ms here.
bool WaitForCopies(unsigned long copies) {
    return WaitFor([copies] { return TestBlitCount(DrawBlock.hpsWindow) >= copies; }, std::chrono::seconds(30),
                   std::chrono::microseconds(100));
}

// `copies` whole copies of the picture into the client, one after the
// other on the main thread (the window written before each, so none is a
// copy of what changed); seconds, negative when the main thread was busy.
double CopiesAlone(unsigned long copies) {
    double seconds = -1;
    vpm::RunOnMainThread([&] {
        const auto t0 = Clock::now();
        for (unsigned long i = 0; i < copies; ++i) {
            POINTL corner{0, 0};
            GpiSetPel(DrawBlock.hpsWindow, &corner);
            COPYPICTURE(DrawBlock.hpsWindow, DrawBlock.hpsMemory, DrawBlock.cxClient, DrawBlock.cyClient,
                        DrawBlock.cxFull, DrawBlock.cyFull);
        }
        seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    });
    return seconds;
}

std::string cores;

void BM_MaximisedDuffingRunOnXvfb(benchmark::State& state) {
    // A first run tells how many copies a run makes.
    TestResetBlitCount(DrawBlock.hpsWindow);
    if (!StartDuffingRun() || !WaitForRunEnd()) {
        state.SkipWithError("the Duffing run did not start or end");
        return;
    }
    const unsigned long copies = TestBlitCount(DrawBlock.hpsWindow);
    double runSeconds = 0, copySeconds = 0;
    for (auto _ : state) {
        // Whatever the last run left to present has gone.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        TestResetBlitCount(DrawBlock.hpsWindow);
        const auto t0 = Clock::now();
        if (!StartDuffingRun() || !WaitForCopies(copies)) {
            state.SkipWithError("the Duffing run did not start or end");
            return;
        }
        const double run = std::chrono::duration<double>(Clock::now() - t0).count();
        if (!WaitForRunEnd()) {
            state.SkipWithError("the Duffing run did not end");
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const double alone = CopiesAlone(copies);
        if (alone < 0) {
            state.SkipWithError("the main thread did not take the copies");
            return;
        }
        runSeconds += run;
        copySeconds += alone;
        state.SetIterationTime(run);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["run_ms"] = runSeconds / n * 1e3;
    state.counters["copies_alone_ms"] = copySeconds / n * 1e3;
    state.counters["copies"] = static_cast<double>(copies);
    state.counters["run_per_copies_alone"] = copySeconds > 0 ? runSeconds / copySeconds : 0;
    state.SetLabel(std::to_string(DrawBlock.cxFull) + "x" + std::to_string(DrawBlock.cyFull) + " -> " +
                   std::to_string(DrawBlock.cxClient) + "x" + std::to_string(DrawBlock.cyClient) + ", cores " + cores);
}
BENCHMARK(BM_MaximisedDuffingRunOnXvfb)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

// The program on its own thread, which becomes the platform's main thread.
class ProgramThread {
public:
    ProgramThread() : thread_([] { VORTANEMAIN(); }) {}
    ~ProgramThread() {
        vpm::RunOnMainThread([] { WinPostMsg(hwndFrame, WM_CLOSE, 0, 0); });
        thread_.join();
    }
    // Until its window is up and it takes tasks; then maximised by hand
    // (there is no window manager).
    bool ready() {
        const auto giveUp = Clock::now() + std::chrono::seconds(20);
        while (Clock::now() < giveUp) {
            bool up = false;
            vpm::RunOnMainThread([&] { up = hwndFrame != NULLHANDLE && DrawBlock.hpsWindow != NULLHANDLE; }, 100);
            if (up) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        bool sized = false;
        vpm::RunOnMainThread([&] {
            sized = WinSetWindowPos(hwndFrame, HWND_TOP, 0, 0, WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN),
                                    WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN), SWP_MOVE | SWP_SIZE);
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return sized;
    }

private:
    std::thread thread_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!HoldToTwoCores(&cores)) std::fprintf(stderr, "xvfb_run_bench: cannot hold to two cores\n");
    XvfbOptions screen;
    screen.width = kScreenWidth;
    screen.height = kScreenHeight;
    PrivateXvfb server(screen);
    if (!server.ok()) {
        std::fprintf(stderr, "xvfb_run_bench: %s\n", server.error().c_str());
        return 1;
    }
    setenv("DISPLAY", server.display().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    TestSetBeepWait(FALSE);
    {
        ProgramThread program;
        if (!program.ready()) {
            std::fprintf(stderr, "xvfb_run_bench: the program did not come up\n");
            return 1;
        }
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    return 0;
}
