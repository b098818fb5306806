// The program on X screens of 8, 16, 24 and 30 bits per pel (one fixture
// server each, named by VORTANE_E2E_XSERVER). Where its window can show
// pels, it shows the erased (white) picture; where no visual can, it says
// so in one line and ends with 1, never leaving a black window.
#include <gtest/gtest.h>
// After GoogleTest: Xlib defines None.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <optional>
#include <sstream>
#include <string>

#include "platform/drivers/display/shared_image_privacy.h"
#include "program_process.h"
#include "test_display.h"
#include "tests/support/wait_for.h"
#include "x11_screen.h"

namespace {

// A channel of a pel, as 8 bits, through the visual's mask.
unsigned Channel(unsigned long pel, unsigned long mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (!(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return static_cast<unsigned>(((pel >> shift) & mask) * 255 / mask);
}

// The middle pel of a window, read from the window itself (a root image
// leaves windows of another depth undefined), as 0xRRGGBB.
std::optional<uint32_t> MiddlePel(unsigned long window) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return std::nullopt;
    std::optional<uint32_t> rgb;
    XWindowAttributes a{};
    if (XGetWindowAttributes(d, window, &a) && a.map_state == IsViewable) {
        if (XImage* image = XGetImage(d, window, a.width / 2, a.height / 2, 1, 1, AllPlanes, ZPixmap)) {
            const unsigned long pel = XGetPixel(image, 0, 0);
            rgb = Channel(pel, a.visual->red_mask) << 16 | Channel(pel, a.visual->green_mask) << 8 |
                  Channel(pel, a.visual->blue_mask);
            XDestroyImage(image);
        }
    }
    XCloseDisplay(d);
    return rgb;
}

int ScreenDepth() {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 0;
    const int depth = DefaultDepth(d, DefaultScreen(d));
    XCloseDisplay(d);
    return depth;
}

TEST(ScreenDepth, ShowsThePictureOrSaysInOneLineThatItCannot) {
    const TestDisplay& display = PrepareTestDisplay();
    if (!display.usable) GTEST_SKIP() << display.whyNot;
    const int depth = ScreenDepth();
    SCOPED_TRACE(std::to_string(depth) + "-bit screen");
    X11Screen screen;
    ASSERT_TRUE(screen.ok());
    ProgramProcess program;
    if (depth == 8) {
        // No TrueColor visual of a depth SDL draws: nothing can be shown.
        EXPECT_EQ(program.waitExit(20000), 1);
        const std::string err = program.stderrText();
        EXPECT_EQ(err, "vortane: cannot make a window: the screen has 8-bit pels and no TrueColor visual of 15, 16, "
                       "24 or 32 bits\n");
        return;
    }
    // Its own window: the other test of this screen may run beside it.
    std::optional<WindowBox> box;
    ASSERT_TRUE(WaitFor([&] { return (box = screen.windowNamedOf("Vortane", program.pid())).has_value(); }, 20000))
        << program.stderrText();
    const unsigned long window = box->id;
    EXPECT_TRUE(WaitFor([&] { return MiddlePel(window) == 0xFFFFFFu; }, 10000))
        << "the middle of the window is " << std::hex << MiddlePel(window).value_or(0) << ", not the white picture; "
        << program.stderrText();
    // Closed as a window manager's close button does (without one here).
    screen.requestClose(window);
    EXPECT_EQ(program.waitExit(20000), 0) << program.stderrText();
}

// The window's pels in shared memory are the user's alone: no segment of
// the program's can be attached by another user, after any number of new
// window sizes. SDL makes each segment open to all; the program takes that
// away as soon as the server has attached it, a moment later.
TEST(ScreenDepth, TheWindowsSharedImagesAreTheUsersAlone) {
    const TestDisplay& display = PrepareTestDisplay();
    if (!display.usable) GTEST_SKIP() << display.whyNot;
    if (ScreenDepth() == 8) GTEST_SKIP() << "no window on this screen";
    X11Screen screen;
    ASSERT_TRUE(screen.ok());
    ProgramProcess program;
    // Its own window: the other test of this screen may run beside it.
    std::optional<WindowBox> box;
    ASSERT_TRUE(WaitFor([&] { return (box = screen.windowNamedOf("Vortane", program.pid())).has_value(); }, 20000))
        << program.stderrText();
    const unsigned long window = box->id;
    ASSERT_TRUE(WaitFor([&] { return MiddlePel(window) == 0xFFFFFFu; }, 10000));
    std::vector<vpm::display::SharedSegment> ours;
    const auto allPrivate = [&] {
        ours.clear();
        for (const auto& s : vpm::display::ParseSharedSegments(FileText("/proc/sysvipc/shm")))
            if (s.creator == program.pid()) ours.push_back(s);
        for (const auto& s : ours)
            if (s.mode & 077) return false;
        return !ours.empty();
    };
    const auto modes = [&] {
        std::ostringstream all;
        for (const auto& s : ours) all << ' ' << s.id << ':' << std::oct << s.mode << std::dec;
        return ours.empty() ? std::string(" none (the window's pels do not go through shared memory)") : all.str();
    };
    EXPECT_TRUE(WaitFor(allPrivate, 5000)) << "segments and their modes:" << modes();
    // Each new window size makes a new image, and SDL may put the new
    // surface where the old one was.
    for (int i = 1; i <= 10; ++i) {
        const int w = 600 + 37 * i, h = 400 + 23 * i;
        Xdotool("windowsize " + std::to_string(window) + " " + std::to_string(w) + " " + std::to_string(h));
        ASSERT_TRUE(WaitFor([&] {
            const auto b = screen.windowById(window);
            return b && b->width == w && b->height == h && MiddlePel(window) == 0xFFFFFFu;
        }, 10000)) << "size " << i;
        EXPECT_TRUE(WaitFor(allPrivate, 5000)) << "after size " << i << ", segments and their modes:" << modes();
    }
    // Closed as a window manager's close button does (without one here).
    screen.requestClose(window);
    EXPECT_EQ(program.waitExit(20000), 0) << program.stderrText();
}

}  // namespace
