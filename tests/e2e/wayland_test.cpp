// The real program on a real Wayland compositor: Debian's weston on its X11
// backend, nested in the test's X server. The program gets WAYLAND_DISPLAY
// and no DISPLAY, so it runs on SDL's Wayland path; it is driven through
// weston's window with xdotool and checked in screenshots of it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "program_process.h"
#include "test_display.h"
#include "tests/support/child_process.h"
#include "tests/support/wait_for.h"
#include "x11_screen.h"

namespace {

constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kDarkBlue = 0x000080;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int kOutputWidth = 1024, kOutputHeight = 768;
// weston's panel along the top of its output.
constexpr int kPanelHeight = 40;

// weston with its X11 backend, a runtime folder of its own and one socket.
class Weston {
public:
    // An output of this scale (a high-density screen at 2).
    explicit Weston(int scale) {
        char dir[] = "/tmp/vortane-wayland-XXXXXX";
        if (!mkdtemp(dir)) return;
        runtimeDir_ = dir;
        ChildOptions o;
        // The output's window on the X server has the same size at every
        // scale.
        o.argv = {"weston",
                  "--backend=x11-backend.so",
                  "--socket=" + std::string(kSocket),
                  "--width=" + std::to_string(kOutputWidth / scale),
                  "--height=" + std::to_string(kOutputHeight / scale),
                  "--scale=" + std::to_string(scale),
                  "--idle-time=0"};
        o.changes = {{"XDG_RUNTIME_DIR", runtimeDir_}, {"WAYLAND_DISPLAY", std::nullopt}};
        o.stdoutPath = o.stderrPath = runtimeDir_ + "/weston.log";
        child_ = std::make_unique<ChildProcess>(o);
    }
    ~Weston() {
        if (child_) child_->stop(5000);
        child_.reset();
        if (!runtimeDir_.empty()) std::filesystem::remove_all(runtimeDir_);
    }
    // Gone at once, as a compositor that crashes.
    void killNow() { child_.reset(); }
    bool socketReady() const { return std::filesystem::exists(runtimeDir_ + "/" + kSocket); }
    const std::string& runtimeDir() const { return runtimeDir_; }
    static constexpr const char* kSocket = "vortane-e2e";

private:
    std::unique_ptr<ChildProcess> child_;
    std::string runtimeDir_;
};

// The box of pure white pels in weston's output below its panel: the
// program's client area while nothing else white is open.
std::optional<WindowBox> WhiteBox(const Shot& s, const WindowBox& output) {
    int x0 = s.width, y0 = s.height, x1 = -1, y1 = -1;
    for (int y = output.y + kPanelHeight; y < std::min(s.height, output.y + output.height); y++)
        for (int x = output.x; x < std::min(s.width, output.x + output.width); x++)
            if (s.at(x, y) == kWhite) {
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    if (x1 - x0 < 200 || y1 - y0 < 200) return std::nullopt;
    WindowBox b;
    b.x = x0, b.y = y0, b.width = x1 - x0 + 1, b.height = y1 - y0 + 1;
    return b;
}

struct WaylandCase {
    const char* name;
    // libdecor's cairo plugin draws title bars; without it (the package
    // only recommends it) windows have none.
    bool decorations;
    // LeakSanitizer on, with every library kept loaded and whole stacks,
    // so what the libraries lose can be suppressed by name. It changes the
    // program's memory and timing enough to hide some faults, so the other
    // cases run without it.
    bool leakCheck;
    // The output's scale: 2 is a high-density screen.
    int scale;
};

void PrintTo(const WaylandCase& c, std::ostream* os) { *os << c.name; }

class ProgramOnWayland : public ::testing::TestWithParam<WaylandCase> {
protected:
    void SetUp() override {
        const TestDisplay& display = PrepareTestDisplay();
        if (!display.usable) GTEST_SKIP() << display.whyNot;
        if (FindInPath("weston").empty())
            GTEST_SKIP() << "weston is not installed, so the Wayland test is skipped: install the weston package "
                            "(scripts/install-deps.sh --test does)";
        screen = std::make_unique<X11Screen>();
        ASSERT_TRUE(screen->ok());
        // A program of an earlier test may have taken the X focus for its
        // window and left it to nobody when it ended; weston's window gets
        // keys only from the pointer.
        screen->focusFollowsPointer();
        // The window of an earlier case's weston may outlive its process a
        // moment; it must not be taken for this one's.
        ASSERT_TRUE(WaitFor([&] { return !outputWindow().has_value(); }, 10000)) << "an old weston window stays";
        weston = std::make_unique<Weston>(GetParam().scale);
        std::optional<WindowBox> found;
        ASSERT_TRUE(WaitFor([&] { return weston->socketReady() && (found = outputWindow()).has_value(); }, 20000))
            << "weston did not start";
        output = *found;
        // Out of weston's window, so weston draws no pointer into the shots.
        Xdotool("mousemove " + At(output.x + output.width + 20, output.y + output.height + 20));
    }

    void TearDown() override {
        if (HasFailure() && screen) SaveShot(screen->shot(), "failed-wayland");
        program.reset();
        weston.reset();
    }

    void startProgram() {
        std::vector<EnvChange> env = {
            {"DISPLAY", std::nullopt},
            {"WAYLAND_DISPLAY", Weston::kSocket},
            {"XDG_RUNTIME_DIR", weston->runtimeDir()},
        };
        if (!GetParam().decorations) env.push_back({"LIBDECOR_PLUGIN_DIR", "/nonexistent"});
        if (GetParam().leakCheck) {
            env.push_back({"LD_PRELOAD", KEEP_LIBRARIES_LOADED});
            // Whole stacks, so the suppressions can name the library a leak
            // comes through (the fast unwinder stops at the first library
            // built without frame pointers)...
            env.push_back({"ASAN_OPTIONS", "detect_leaks=1:verify_asan_link_order=0:fast_unwind_on_malloc=0"});
            env.push_back({"LSAN_OPTIONS", "suppressions=" WAYLAND_LSAN_SUPPRESSIONS ":print_suppressions=0"});
            // ...and Mesa's software GL without its LLVM JIT, whose frame
            // registration would deadlock with that unwinder.
            env.push_back({"GALLIUM_DRIVER", "softpipe"});
        }
        program = std::make_unique<ProgramProcess>(env);
    }

    // What the program may print: nothing, but libdecor's note that it
    // found no plugin, once for each of its contexts (the program's probe
    // of the maximised size has one before SDL's).
    static std::string WithoutLibdecorNotes(std::string err) {
        for (const char* note : {"Couldn't open plugin directory: No such file or directory\n",
                                 "No plugins found, falling back on no decorations\n"})
            for (auto at = err.find(note); at != std::string::npos; at = err.find(note))
                err.erase(at, std::strlen(note));
        return err;
    }

    // weston's window on the X server, the one of its output's size (it
    // names itself only in _NET_WM_NAME).
    std::optional<WindowBox> outputWindow() {
        for (const WindowBox& b : screen->topLevels())
            if (b.width == kOutputWidth && b.height == kOutputHeight) return b;
        return std::nullopt;
    }

    int count(const Shot& s, uint32_t rgb, const WindowBox& b) {
        return s.count(rgb, b.x, b.y, b.x + b.width, b.y + b.height);
    }

    std::unique_ptr<X11Screen> screen;
    std::unique_ptr<Weston> weston;
    std::unique_ptr<ProgramProcess> program;
    WindowBox output;
};

TEST_P(ProgramOnWayland, DrawsAHenonRunOpenedByKeysAndClosesWithZero) {
    startProgram();
    std::optional<WindowBox> client;
    ASSERT_TRUE(WaitFor([&] { return (client = WhiteBox(screen->shot(), output)).has_value(); }, 30000))
        << "no window of the program; stderr: " << program->stderrText();
    const std::string centre = At(client->x + client->width / 2, client->y + client->height / 2);
    // The compositor gives the keyboard to the window that was clicked.
    Xdotool("mousemove " + centre + " click 1");
    const Shot before = screen->shot();
    Xdotool("key alt+t Down Return");
    ASSERT_TRUE(WaitFor([&] { return screen->shot().pels != before.pels; }, 10000)) << "no dialog";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    SaveShot(screen->shot(), "wayland-henon-dialog");
    // The first field has the focus: two Tabs reach OK.
    Xdotool("key Tab Tab space");
    Shot last;
    ASSERT_TRUE(WaitFor([&] {
        Shot now = screen->shot();
        bool done = count(now, kRed, *client) > 100 && count(now, kDarkBlue, *client) > 50 && now.pels == last.pels;
        last = std::move(now);
        return done;
    }, 30000)) << "no picture; stderr: " << program->stderrText();
    SaveShot(last, std::string("wayland-henon-") + GetParam().name);
    // The output's pixels are the program's device pels: every point is a
    // block of scale x scale of them.
    const int k = GetParam().scale;
    // The output's pixels of a logical pel start at multiples of k (the
    // window sits at a logical place of the output, itself at the corner).
    auto snap = [k](int v) { return (v + k - 1) / k * k; };
    const Blocks blocks = CountBlocks(last, kDarkBlue, snap(client->x), snap(client->y), client->x + client->width,
                                      client->y + client->height, k);
    EXPECT_GT(blocks.whole, 50);
    EXPECT_EQ(blocks.broken, 0);

    // The dialog is gone, its surface kept as one pel that holds the
    // keyboard for the main window (weston has no xdg-activation).
    // Clicking the main window moves the compositor's focus, which
    // reconfigures every window it knew, the closed dialog's included.
    Xdotool("mousemove " + centre + " click 1");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(program->running()) << program->stderrText();
    Xdotool("key alt+F4");
    EXPECT_EQ(program->waitExit(20000), 0) << program->stderrText();
    EXPECT_EQ(WithoutLibdecorNotes(program->stderrText()), "") << "no report of a sanitizer and no line of a library";
}

// A compositor that dies ends the program as a lost X server does.
TEST_P(ProgramOnWayland, ALostCompositorEndsItWithOneAndOneLine) {
    if (GetParam().decorations || GetParam().leakCheck || GetParam().scale != 1) GTEST_SKIP() << "one case is enough";
    startProgram();
    ASSERT_TRUE(WaitFor([&] { return WhiteBox(screen->shot(), output).has_value(); }, 30000))
        << "no window of the program; stderr: " << program->stderrText();
    weston->killNow();
    EXPECT_EQ(program->waitExit(20000), 1);
    EXPECT_EQ(WithoutLibdecorNotes(program->stderrText()), "vortane: lost the connection to the display\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgramOnWayland,
                         ::testing::Values(WaylandCase{"Undecorated", false, false, 1},
                                           WaylandCase{"Decorated", true, false, 1},
                                           WaylandCase{"UndecoratedWithLeakCheck", false, true, 1},
                                           WaylandCase{"DecoratedAtScale2", true, false, 2}),
                         [](const ::testing::TestParamInfo<WaylandCase>& param) { return std::string(param.param.name); });

}  // namespace
