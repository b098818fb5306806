// Presenting a whole frame on the main thread, beside a memcpy of the
// window's bytes between page-aligned buffers in the same run (the one copy
// a frame should cost). The two take turns at going first, so that neither
// always meets the caches as the other (or the X server) left them.
//
// On the null display: the real program at its default window and
// maximised on a 1920 × 1080 screen; the whole client is marked for
// presenting and PresentAll() is timed on the program's main thread.
//
// Through SDL on an X server (needs DISPLAY, skipped without): the SDL
// driver itself with one borderless host and a surface of its size;
// present() and showPresented() are timed together, and in other frames
// each on its own for the split. The main thread's CPU time is the cost to
// the program; the wall time also holds the X server's own copy, which it
// makes in its process while we wait for it. That cost depends on where
// the scheduler puts the server: pin both (taskset) to see one placement.
//   Xvfb :99 -screen 0 1920x1080x24 -nolisten tcp &
//   DISPLAY=:99 build/bench/present_bench
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "app/entry.h"
#include "platform/drivers/display/display.h"
#include "platform/drivers/display/sdl_display.h"
#include "platform/graphics/page_aligned.h"
#include "platform/graphics/surface.h"
#include "platform/pm.h"
#include "platform/testapi.h"
#include "platform/window/host.h"
#include "platform/window/main_tasks.h"
#include "platform/window/window_table.h"

namespace {

using Clock = std::chrono::steady_clock;

// Wall and this thread's CPU time at one moment.
struct Stamp {
    Clock::time_point wall;
    double cpu;
    static Stamp now() {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return Stamp{Clock::now(), static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9};
    }
};

struct Spent {
    double wall = 0, cpu = 0;
    void add(const Stamp& from, const Stamp& to) {
        wall += std::chrono::duration<double>(to.wall - from.wall).count();
        cpu += to.cpu - from.cpu;
    }
};

// The window's bytes copied by the C library between page-aligned buffers,
// both written once so no page is first touched while timed.
class PlainCopy {
public:
    explicit PlainCopy(size_t bytes) : src_(bytes, 0x5A), dst_(bytes, 0) {}
    void run(Spent* spent) {
        const Stamp t0 = Stamp::now();
        std::memcpy(dst_.data(), src_.data(), src_.size());
        benchmark::DoNotOptimize(dst_.data());
        benchmark::ClobberMemory();
        spent->add(t0, Stamp::now());
    }

private:
    std::vector<uint8_t, vpm::PageAlignedAllocator<uint8_t>> src_, dst_;
};

double Ratio(double a, double b) { return b > 0 ? a / b : 0; }

// frame and copy each over `frames` frames (of the state's iterations).
void ReportFrame(benchmark::State& state, const Spent& frame, const Spent& copy, double frames, size_t bytes,
                 int width, int height) {
    const double n = frames;
    if (n <= 0) return;
    state.counters["frame_us"] = frame.wall / n * 1e6;
    state.counters["frame_cpu_us"] = frame.cpu / n * 1e6;
    state.counters["memcpy_us"] = copy.wall / n * 1e6;
    state.counters["memcpy_cpu_us"] = copy.cpu / n * 1e6;
    state.counters["frame_per_memcpy"] = Ratio(frame.wall, copy.wall);
    state.counters["frame_cpu_per_memcpy_cpu"] = Ratio(frame.cpu, copy.cpu);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
    state.SetLabel(std::to_string(width) + "x" + std::to_string(height));
}

// ---- the program on the null display ------------------------------------

constexpr LONG kScreenWidth = 1920, kScreenHeight = 1080;

void BM_PresentNullDisplay(benchmark::State& state, bool maximised) {
    TestSetScreenSize(kScreenWidth, kScreenHeight);
    if (!TestStartProgram(VORTANEMAIN) || !TestWaitIdle()) {
        state.SkipWithError("the program did not start on the null display");
        TestStopProgram();
        return;
    }
    const HWND frameWindow = TestFrameWindow();
    if (maximised && (!TestResizeHost(frameWindow, kScreenWidth, kScreenHeight) || !TestWaitIdle())) {
        state.SkipWithError("the main window could not be maximised");
        TestStopProgram();
        return;
    }
    // The host surface's size in device pels, and its whole logical area.
    int width = 0, height = 0;
    vpm::PelRect whole;
    vpm::RunOnMainThread([&] {
        vpm::Window* w = vpm::FindWindow(frameWindow);
        if (!w || !w->host) return;
        vpm::Surface& s = *w->host->surface;
        std::lock_guard lock(s.mutex());
        width = s.width();
        height = s.height();
        whole = s.logicalBounds();
    });
    if (width <= 0 || height <= 0) {
        state.SkipWithError("the main window has no host surface");
        TestStopProgram();
        return;
    }
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * sizeof(uint32_t);
    PlainCopy copy(bytes);

    Spent present, plain;
    const unsigned long presentsBefore = TestPresentCount();
    bool copyFirst = false;
    for (auto _ : state) {
        double seconds = 0;
        copyFirst = !copyFirst;
        const bool ran = vpm::RunOnMainThread([&] {
            vpm::ForcePresent(frameWindow, whole);
            if (copyFirst) copy.run(&plain);
            const Stamp t0 = Stamp::now();
            vpm::PresentAll();
            const Stamp t1 = Stamp::now();
            if (!copyFirst) copy.run(&plain);
            present.add(t0, t1);
            seconds = std::chrono::duration<double>(t1.wall - t0.wall).count();
        });
        if (!ran) {
            state.SkipWithError("the main thread did not take the work");
            break;
        }
        state.SetIterationTime(seconds);
    }
    ReportFrame(state, present, plain, static_cast<double>(state.iterations()), bytes, width, height);
    // Each timed call must have put one frame on the screen.
    state.counters["presents_per_frame"] =
        Ratio(static_cast<double>(TestPresentCount() - presentsBefore), static_cast<double>(state.iterations()));
    TestStopProgram();
}

BENCHMARK_CAPTURE(BM_PresentNullDisplay, default_window, false)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PresentNullDisplay, maximised_1920x1080, true)->UseManualTime()->Unit(benchmark::kMicrosecond);

// ---- the SDL driver on an X server --------------------------------------

// Takes the events there are, for up to `ms` or until the host was exposed:
// a window must be on the screen before its presents mean anything.
void TakeEvents(vpm::display::DisplayDriver& d, int ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    bool exposed = false;
    while (!exposed && Clock::now() < end) {
        vpm::display::Event e;
        bool any = false;
        while (d.poll(&e)) {
            any = true;
            exposed = exposed || e.type == vpm::display::EventType::Exposed;
        }
        if (!any) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void BM_PresentSdl(benchmark::State& state, int width, int height) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        state.SkipWithError("DISPLAY is not set: run under an X server (e.g. Xvfb :99 & DISPLAY=:99)");
        return;
    }
    vpm::display::DisplayDriver& d = vpm::display::TheSdlDisplay();
    std::string error;
    if (!d.open(&error)) {
        state.SkipWithError(("the SDL display did not open: " + error).c_str());
        return;
    }
    int screenWidth = 0, screenHeight = 0;
    d.screenSize(&screenWidth, &screenHeight);
    if (screenWidth < width || screenHeight < height) {
        state.SkipWithError("the screen is smaller than the window (use an Xvfb of 1920x1080)");
        d.close();
        return;
    }
    vpm::display::HostSpec spec;
    spec.titleUtf8 = "present bench";
    spec.width = width;
    spec.height = height;
    const vpm::display::HostId host = d.createHost(spec);
    if (!host) {
        state.SkipWithError("no host window");
        d.close();
        return;
    }
    d.showHost(host, true);
    TakeEvents(d, 2000);

    vpm::Surface surface(width, height, 0x00FFFFFFu, d.scale());
    std::lock_guard lock(surface.mutex());
    // Bands of colour, so the copy moves more than one value.
    for (int y = 0; y < height; y += 16)
        vpm::FillRect(surface, vpm::PelRect{0, y, width, y + 8}, 0x00204080u + static_cast<uint32_t>(y));
    vpm::display::Frame frame;
    frame.pels = surface.readPels();
    frame.pitch = surface.pitch();
    frame.width = surface.width();
    frame.height = surface.height();
    const vpm::PelRect all = surface.bounds();
    const size_t bytes = static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height) * sizeof(uint32_t);
    PlainCopy copy(bytes);
    // SDL makes the window's surface (and its shared-memory image) on the
    // first present; that is not what a frame costs.
    d.present(host, frame, all);
    d.showPresented(host, all);

    // Whole frames, and frames split into their two halves, in turns of
    // two, so that each kind has the memcpy both before and after it. A
    // whole frame is timed by two stamps, as the memcpy is: the stamp
    // between the halves (a system call for the thread's CPU time) would
    // otherwise count against the frame alone.
    Spent whole, plain, copyIn, show, plainBesideSplit;
    double wholeFrames = 0, splitFrames = 0;
    bool copyFirst = false;
    int64_t i = 0;
    for (auto _ : state) {
        // Untimed: whatever the server sent since the last frame.
        vpm::display::Event e;
        while (d.poll(&e)) {
        }
        copyFirst = !copyFirst;
        const bool split = (i++ / 2) % 2 == 1;
        Spent& besideIt = split ? plainBesideSplit : plain;
        if (copyFirst) copy.run(&besideIt);
        Stamp t0, t1, t2;
        if (split) {
            t0 = Stamp::now();
            d.present(host, frame, all);
            t1 = Stamp::now();
            d.showPresented(host, all);
            t2 = Stamp::now();
            copyIn.add(t0, t1);
            show.add(t1, t2);
            splitFrames++;
        } else {
            t0 = Stamp::now();
            d.present(host, frame, all);
            d.showPresented(host, all);
            t2 = Stamp::now();
            whole.add(t0, t2);
            wholeFrames++;
        }
        if (!copyFirst) copy.run(&besideIt);
        state.SetIterationTime(std::chrono::duration<double>(t2.wall - t0.wall).count());
    }
    ReportFrame(state, whole, plain, wholeFrames, bytes, frame.width, frame.height);
    if (splitFrames > 0) {
        // Where a frame's time goes: our copy into SDL's surface, and the
        // request to the X server (with the wait for its copy).
        const double n = splitFrames;
        state.counters["present_cpu_us"] = copyIn.cpu / n * 1e6;
        state.counters["show_cpu_us"] = show.cpu / n * 1e6;
        state.counters["show_us"] = show.wall / n * 1e6;
        state.counters["present_cpu_per_memcpy_cpu"] = Ratio(copyIn.cpu, plainBesideSplit.cpu);
    }
    d.destroyHost(host);
    d.close();
}

BENCHMARK_CAPTURE(BM_PresentSdl, window_1280x720, 1280, 720)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PresentSdl, window_1920x1080, 1920, 1080)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
