// The program under the limits a user or a service manager sets on a
// process (ulimit -n, ulimit -v), set on the child as prlimit does: at
// each it either shows its window with the white picture and ends with 0
// when the session ends it, or it says in one line of its own what it
// could not make and ends with 1. Never a crash, never a wait without a
// window or one that ignores the end, never another window's pels.
//
// Only an uninstrumented build can run under such limits: the sanitizers
// reserve terabytes of address space at the start, and UndefinedBehavior-
// Sanitizer's type checks open a pipe for each look at memory.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "program_process.h"
#include "test_display.h"
#include "tests/support/private_xvfb.h"
#include "tests/support/wait_for.h"
#include "x11_screen.h"

namespace {

constexpr unsigned long kMiB = 1024 * 1024;

// One line of the program's own, saying what it could not make.
bool OneLineOfOurs(const std::string& err) {
    const std::string start = "vortane: cannot ";
    return err.compare(0, start.size(), start) == 0 && err.find('\n') == err.size() - 1;
}

// How a start under a limit went, checked. `grow` makes the window as
// large as the screen first (no window manager: the program's own window
// is resized directly), so new surfaces of that size are made.
void ExpectTheWindowOrOneLine(const std::vector<ChildLimit>& limits, const std::string& what, bool grow = false) {
    SCOPED_TRACE(what);
    X11Screen screen;
    ASSERT_TRUE(screen.ok());
    ProgramProcess program(std::vector<EnvChange>{}, limits);
    std::optional<WindowBox> window;
    WaitFor([&] { return !program.running() || (window = screen.windowNamedOf("Vortane", program.pid())); }, 20000);
    if (window && grow) {
        const Shot before = screen.shot();
        Xdotool("windowsize " + std::to_string(window->id) + " " + std::to_string(before.width) + " " +
                std::to_string(before.height - 40));
        Xdotool("windowmove " + std::to_string(window->id) + " 0 0");
        WaitFor([&] {
            window = screen.windowById(window->id);
            return !program.running() || (window && window->width == before.width);
        }, 10000);
    }
    if (!program.running()) {
        EXPECT_EQ(program.waitExit(1000), 1) << program.stderrText();
        const std::string err = program.stderrText();
        EXPECT_TRUE(OneLineOfOurs(err)) << "not one line of ours: \"" << err << "\"";
        return;
    }
    ASSERT_TRUE(window) << "neither a window nor an end after 20 s; stderr: " << program.stderrText();
    // The erased picture, white, fills the middle: no black window, no pels
    // of what was on the screen before.
    EXPECT_TRUE(WaitFor([&] {
        const Shot s = screen.shot();
        return s.at(window->x + window->width / 2, window->y + window->height / 2) == 0xFFFFFFu ||
               !program.running();
    }, 10000)) << "the window does not show the white picture; stderr: " << program.stderrText();
    if (!program.running()) {
        // Ended while growing: that must be for want of a surface too.
        EXPECT_EQ(program.waitExit(1000), 1);
        EXPECT_TRUE(OneLineOfOurs(program.stderrText())) << program.stderrText();
        return;
    }
    program.signal(SIGTERM);
    EXPECT_EQ(program.waitExit(20000), 0) << "the end of the session is not heard; stderr: " << program.stderrText();
}

class Limits : public ::testing::Test {
protected:
    void SetUp() override {
#ifdef VORTANE_SANITIZED
        GTEST_SKIP() << "a sanitizer build cannot run under these limits; the release build runs them";
#endif
#ifdef VORTANE_CHILD_EMULATOR
        // The limits would be the emulator's, which needs far more of both.
        GTEST_SKIP() << "a program under an emulator cannot run under these limits; the x86 release build runs them";
#endif
        const TestDisplay& display = PrepareTestDisplay();
        if (!display.usable) GTEST_SKIP() << display.whyNot;
    }
};

TEST_F(Limits, FewFileDescriptors) {
    for (unsigned long n : {4, 5, 6, 7, 8, 10, 16})
        ExpectTheWindowOrOneLine({{RLIMIT_NOFILE, n}}, "ulimit -n " + std::to_string(n));
}

TEST_F(Limits, LittleAddressSpace) {
    for (unsigned long mib : {32, 40, 48, 64, 96})
        ExpectTheWindowOrOneLine({{RLIMIT_AS, mib * kMiB}}, "ulimit -v " + std::to_string(mib * 1024));
}

// A 3840 x 2160 screen, where a window grown to the screen needs 33 MB of
// pels twice over (ours and the display library's).
TEST_F(Limits, LittleAddressSpaceOnABigScreen) {
    if (!PrivateXvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    XvfbOptions options;
    options.width = 3840;
    options.height = 2160;
    PrivateXvfb big(options);
    ASSERT_TRUE(big.ok());
    setenv("DISPLAY", big.display().c_str(), 1);
    for (unsigned long mib : {96, 128, 160})
        ExpectTheWindowOrOneLine({{RLIMIT_AS, mib * kMiB}}, "ulimit -v " + std::to_string(mib * 1024), true);
}

}  // namespace
