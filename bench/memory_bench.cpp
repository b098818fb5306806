// Resident memory of the real `vortane` binary, modelled as
//   base + a · (screen pels) + b · (window pels):
// the picture has a maximised client's size (about the screen), while the
// window's surface and the display library's image of it follow the window.
// The program runs on private Xvfb servers: maximised on 1920 × 1080 and on
// 3840 × 2160, and in a 200 × 200 window on 1920 × 1080; each time a fresh
// process whose window is moved and sized by hand (there is no window
// manager), and VmRSS is read once it has painted at that size, a Duffing
// run started with xdotool has drawn and its resident size has settled.
// The picture's pages are in memory only once something has been drawn in
// them: read before a run, the picture would weigh nothing and a would
// come out near 0. The three readings give a, b and the base. Then once
// at scale 2, maximised on 3840 × 2160, after a run too.
//
// Needs Xvfb installed; it starts its own servers, so no DISPLAY is needed:
//   build/bench/memory_bench
#include <benchmark/benchmark.h>

// Xlib after the benchmark header: its macros (None, Bool) would break it.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/private_xvfb.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kFirstPaintTimeout = std::chrono::seconds(20);
constexpr auto kResizeTimeout = std::chrono::seconds(10);
constexpr auto kSettleTimeout = std::chrono::seconds(5);
constexpr auto kSettleStep = std::chrono::milliseconds(100);
constexpr int kSettledReadings = 5;      // in a row, within kSettledKiB
constexpr long kSettledKiB = 64;
constexpr int kProbe = 4;                // a 4 × 4 block of pels is looked at

// A window may vanish between finding and reading it; that is not an error.
int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

// Our view of the program's window on the server.
class Watcher {
public:
    explicit Watcher(const std::string& display) : x_(XOpenDisplay(display.c_str())) {
        if (x_) XSetErrorHandler(IgnoreXErrors);
    }
    ~Watcher() {
        if (x_) XCloseDisplay(x_);
    }
    Watcher(const Watcher&) = delete;
    Watcher& operator=(const Watcher&) = delete;
    bool ok() const { return x_ != nullptr; }

    // The mapped top-level window named "Vortane" of process pid, or 0.
    Window programWindow(pid_t pid) {
        Window root = 0, up = 0, *children = nullptr;
        unsigned int n = 0;
        if (!XQueryTree(x_, DefaultRootWindow(x_), &root, &up, &children, &n)) return 0;
        Window found = 0;
        for (unsigned int i = 0; i < n && !found; i++)
            if (isProgramWindow(children[i], pid)) found = children[i];
        if (children) XFree(children);
        return found;
    }

    bool geometry(Window w, int* x, int* y, int* width, int* height) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(x_, w, &a) || a.map_state != IsViewable) return false;
        *x = a.x;
        *y = a.y;
        *width = a.width;
        *height = a.height;
        return true;
    }

    // Whether the block of pels at (px, py) in the window is all white (the
    // picture before any run).
    bool whiteAt(Window w, int px, int py) {
        XImage* img = XGetImage(x_, w, px, py, kProbe, kProbe, AllPlanes, ZPixmap);
        if (!img) return false;
        const unsigned long white = WhitePixel(x_, DefaultScreen(x_));
        bool all = true;
        for (int y = 0; y < kProbe && all; y++)
            for (int x = 0; x < kProbe && all; x++) all = XGetPixel(img, x, y) == white;
        XDestroyImage(img);
        return all;
    }

    // Painted at its size: the middle and the bottom-right corner of the
    // client show the white picture.
    bool paintedWhole(Window w, int width, int height) {
        return width > 2 * kProbe && height > 2 * kProbe && whiteAt(w, width / 2 - kProbe / 2, height / 2) &&
               whiteAt(w, width - kProbe - 2, height - kProbe - 2);
    }

    // Pels of the window that are not white: what a run has drawn.
    long drawnPels(Window w, int width, int height) {
        XImage* img = XGetImage(x_, w, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes,
                                ZPixmap);
        if (!img) return 0;
        const unsigned long white = WhitePixel(x_, DefaultScreen(x_));
        long n = 0;
        for (int y = height / 8; y < height; y++)  // below the menu bar
            for (int x = 0; x < width; x++) n += XGetPixel(img, x, y) != white;
        XDestroyImage(img);
        return n;
    }

    void moveResize(Window w, int width, int height) {
        XMoveResizeWindow(x_, w, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
        XSync(x_, False);
    }

private:
    bool isProgramWindow(Window w, pid_t pid) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(x_, w, &a) || a.map_state != IsViewable) return false;
        char* name = nullptr;
        if (!XFetchName(x_, w, &name) || !name) return false;
        const bool named = std::strcmp(name, "Vortane") == 0;
        XFree(name);
        if (!named) return false;
        Atom type = 0;
        int format = 0;
        unsigned long n = 0, left = 0;
        unsigned char* data = nullptr;
        bool owned = false;
        if (XGetWindowProperty(x_, w, XInternAtom(x_, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL, &type,
                               &format, &n, &left, &data) == Success &&
            data) {
            owned = n == 1 && format == 32 && *reinterpret_cast<unsigned long*>(data) == static_cast<unsigned long>(pid);
            XFree(data);
        }
        return owned;
    }

    Display* x_;
};

// Resident memory and its kinds, KiB, from /proc/PID/status.
struct Resident {
    long rss = -1, anon = -1, file = -1, shmem = -1;
    bool ok() const { return rss >= 0; }
};

Resident ReadResident(pid_t pid) {
    Resident r;
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    auto field = [&line](const char* name, long* out) {
        const size_t n = std::strlen(name);
        if (line.compare(0, n, name) == 0) *out = std::strtol(line.c_str() + n, nullptr, 10);
    };
    while (std::getline(in, line)) {
        field("VmRSS:", &r.rss);
        field("RssAnon:", &r.anon);
        field("RssFile:", &r.file);
        field("RssShmem:", &r.shmem);
    }
    return r;
}

// Reads until kSettledReadings in a row lie within kSettledKiB of each
// other (the last of them), or what there is after kSettleTimeout.
Resident SettledResident(pid_t pid) {
    const auto end = Clock::now() + kSettleTimeout;
    std::vector<long> recent;
    Resident r = ReadResident(pid);
    while (r.ok() && Clock::now() < end) {
        recent.push_back(r.rss);
        if (static_cast<int>(recent.size()) >= kSettledReadings) {
            auto first = recent.end() - kSettledReadings;
            long lo = *first, hi = *first;
            for (auto it = first; it != recent.end(); ++it) {
                lo = std::min(lo, *it);
                hi = std::max(hi, *it);
            }
            if (hi - lo <= kSettledKiB) break;
        }
        std::this_thread::sleep_for(kSettleStep);
        r = ReadResident(pid);
    }
    return r;
}

struct Sample {
    double screenPels = 0, windowPels = 0;
    int windowWidth = 0, windowHeight = 0;
    Resident kib;
};

// Starts a default Duffing run by the keyboard (the menu's ~Types, its
// first item, the dialog's OK after its four fields) and gives it time to
// draw; false when nothing was drawn. A small window shows few of the
// run's points (a 200 × 200 one some two hundred).
bool DrawADuffingRun(Watcher& x, const std::string& display, Window w, int width, int height) {
    const std::string xdotool = "DISPLAY=" + display + " xdotool ";
    const std::string middle = std::to_string(width / 2) + " " + std::to_string(height / 2);
    if (std::system((xdotool + "mousemove " + middle + " key alt+t Return >/dev/null 2>&1").c_str()) != 0) return false;
    std::this_thread::sleep_for(std::chrono::seconds(1));
    if (std::system((xdotool + "key Tab Tab Tab Tab space >/dev/null 2>&1").c_str()) != 0) return false;
    std::this_thread::sleep_for(std::chrono::seconds(3));
    return x.drawnPels(w, width, height) > std::min(1000, width * height / 400);
}

// The program on a fresh screen of screenW × screenH, its window at 0, 0
// and windowW × windowH, painted, and after a Duffing run when afterRun;
// nothing (and *why) when that failed.

std::optional<Sample> ResidentAt(int screenW, int screenH, int windowW, int windowH, std::string* why,
                                 int scale = 1, bool afterRun = false) {
    XvfbOptions screen;
    screen.width = screenW;
    screen.height = screenH;
    PrivateXvfb server(screen);
    if (!server.ok()) {
        *why = server.error();
        return std::nullopt;
    }
    Watcher x(server.display());
    if (!x.ok()) {
        *why = "cannot open " + server.display();
        return std::nullopt;
    }
    // On our server, and through X11 even where a Wayland display is set;
    // at a scale above 1 the desktop says so the way GTK's do (GDK_SCALE).
    ChildOptions options;
    options.argv = {VORTANE_BINARY};
    options.changes = {{"DISPLAY", server.display()}, {"WAYLAND_DISPLAY", std::nullopt}, {"GDK_SCALE", std::nullopt}};
    if (scale > 1) options.changes.push_back({"GDK_SCALE", std::to_string(scale)});
    options.diesWithParent = false;
    ChildProcess program(options);
    const auto started = Clock::now();
    Window w = 0;
    int wx = 0, wy = 0, ww = 0, wh = 0;
    // First paint at the size the program chose.
    while (!(w && x.geometry(w, &wx, &wy, &ww, &wh) && x.paintedWhole(w, ww, wh))) {
        if (!program.running()) {
            *why = "the program exited before its first paint";
            return std::nullopt;
        }
        if (Clock::now() - started > kFirstPaintTimeout) {
            *why = "no first paint within 20 s";
            return std::nullopt;
        }
        w = x.programWindow(program.pid());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Then at the size asked for; asked again now and then, in case the
    // request met the window while it was still being set up.
    const auto resized = Clock::now();
    auto asked = resized - std::chrono::seconds(1);
    for (;;) {
        const bool placed = x.geometry(w, &wx, &wy, &ww, &wh) && wx == 0 && wy == 0 && ww == windowW && wh == windowH;
        if (placed && x.paintedWhole(w, ww, wh)) break;
        if (!program.running()) {
            *why = "the program exited while being resized";
            return std::nullopt;
        }
        if (Clock::now() - resized > kResizeTimeout) {
            *why = "the window did not paint at " + std::to_string(windowW) + "x" + std::to_string(windowH) +
                   " within 10 s";
            return std::nullopt;
        }
        if (!placed && Clock::now() - asked > std::chrono::milliseconds(500)) {
            x.moveResize(w, windowW, windowH);
            asked = Clock::now();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (afterRun && !DrawADuffingRun(x, server.display(), w, ww, wh)) {
        *why = "a Duffing run started by the keyboard drew nothing (is xdotool installed?)";
        return std::nullopt;
    }
    Sample s;
    s.kib = SettledResident(program.pid());
    if (!s.kib.ok() || !program.running()) {
        *why = "the program ended before its memory was read";
        return std::nullopt;
    }
    s.screenPels = static_cast<double>(screenW) * screenH;
    s.windowPels = static_cast<double>(ww) * wh;
    s.windowWidth = ww;
    s.windowHeight = wh;
    return s;
}

void BM_ResidentMemory(benchmark::State& state) {
    for (auto _ : state) {
        const auto t0 = Clock::now();
        std::string why;
        const std::optional<Sample> hd = ResidentAt(1920, 1080, 1920, 1080, &why, 1, true);
        const std::optional<Sample> uhd = hd ? ResidentAt(3840, 2160, 3840, 2160, &why, 1, true) : std::nullopt;
        const std::optional<Sample> small = uhd ? ResidentAt(1920, 1080, 200, 200, &why, 1, true) : std::nullopt;
        if (!small) {
            state.SkipWithError(why.c_str());
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());

        // Two readings on the same screen differ only in the window: b. The
        // bigger screen (with its window) then gives a, and the rest is the
        // base.
        const double r1 = static_cast<double>(hd->kib.rss) * 1024, r2 = static_cast<double>(uhd->kib.rss) * 1024,
                     r3 = static_cast<double>(small->kib.rss) * 1024;
        const double b = (r1 - r3) / (hd->windowPels - small->windowPels);
        const double a = (r2 - r1 - b * (uhd->windowPels - hd->windowPels)) / (uhd->screenPels - hd->screenPels);
        const double base = r1 - a * hd->screenPels - b * hd->windowPels;

        state.counters["a_bytes_per_screen_pel"] = a;
        state.counters["b_bytes_per_window_pel"] = b;
        state.counters["base_mib"] = base / (1024 * 1024);
        state.counters["rss_1920x1080_max_mib"] = r1 / (1024 * 1024);
        state.counters["rss_1920x1080_max_mb"] = r1 / 1e6;
        state.counters["rss_1920x1080_max_kib"] = static_cast<double>(hd->kib.rss);
        state.counters["rss_3840x2160_max_kib"] = static_cast<double>(uhd->kib.rss);
        state.counters["rss_1920x1080_small_kib"] = static_cast<double>(small->kib.rss);
        // What the maximised 1920 × 1080 reading holds: private memory
        // (picture, window surface, heap), mapped files (code, fonts) and
        // shared memory (the image the X server reads from).
        state.counters["anon_1920x1080_max_kib"] = static_cast<double>(hd->kib.anon);
        state.counters["file_1920x1080_max_kib"] = static_cast<double>(hd->kib.file);
        state.counters["shmem_1920x1080_max_kib"] = static_cast<double>(hd->kib.shmem);
        state.SetLabel("windows " + std::to_string(hd->windowWidth) + "x" + std::to_string(hd->windowHeight) + ", " +
                       std::to_string(uhd->windowWidth) + "x" + std::to_string(uhd->windowHeight) + ", " +
                       std::to_string(small->windowWidth) + "x" + std::to_string(small->windowHeight));
    }
}

// One iteration is three program starts; repetitions give the spread.
BENCHMARK(BM_ResidentMemory)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// At scale 2, maximised on a 3840 x 2160 screen, once a Duffing run has
// drawn (so the picture is all in memory): the picture has the logical
// screen's pels (1920 x 1080), the window's surface and the display
// library's image its device pels. What is left of the reading after 4
// bytes a logical screen pel and 8 a device window pel is the base.
void BM_ResidentMemoryAtScale2(benchmark::State& state) {
    constexpr int kScale = 2, kWidth = 3840, kHeight = 2160;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        std::string why;
        const std::optional<Sample> s = ResidentAt(kWidth, kHeight, kWidth, kHeight, &why, kScale, true);
        if (!s) {
            state.SkipWithError(why.c_str());
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        const double rss = static_cast<double>(s->kib.rss) * 1024;
        const double logicalScreenPels = s->screenPels / (kScale * kScale);
        const double base = rss - 4 * logicalScreenPels - 8 * s->windowPels;
        state.counters["rss_mib"] = rss / (1024 * 1024);
        state.counters["base_mib"] = base / (1024 * 1024);
        state.counters["anon_kib"] = static_cast<double>(s->kib.anon);
        state.counters["file_kib"] = static_cast<double>(s->kib.file);
        state.counters["shmem_kib"] = static_cast<double>(s->kib.shmem);
        state.SetLabel("window " + std::to_string(s->windowWidth) + "x" + std::to_string(s->windowHeight) +
                       " device pels");
    }
}
BENCHMARK(BM_ResidentMemoryAtScale2)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
