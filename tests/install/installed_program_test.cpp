// The installed program, not the one in the build tree, on an X server of
// its own (vortane_xvfb run starts it): it must find everything it needs at run
// time from where it was installed, open its window, paint it and end with
// status 0 when the window is closed.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "tests/e2e/program_process.h"
#include "tests/e2e/x11_screen.h"
#include "tests/support/wait_for.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
// The action bar across the top of the window is one line of the system
// font; the picture fills the rest.
constexpr int kActionBarHeight = 22;

int WhiteClientPels(const Shot& s, const WindowBox& w) {
    return s.count(kWhite, w.x, w.y + kActionBarHeight, w.x + w.width, w.y + w.height);
}

}  // namespace

TEST(InstalledProgram, PaintsItsWindowWhiteAndExitsWithZeroWhenClosed) {
    X11Screen screen;
    ASSERT_TRUE(screen.ok());
    ProgramProcess program;

    std::optional<WindowBox> window;
    ASSERT_TRUE(WaitFor([&] { return (window = screen.windowNamed("Vortane")).has_value(); }, 20000))
        << "no window titled Vortane; stderr: " << program.stderrText();
    ASSERT_GT(window->width, 100);
    ASSERT_GT(window->height, kActionBarHeight + 100);

    // The first paint erases the picture: every pel below the action bar
    // turns white.
    const int clientPels = window->width * (window->height - kActionBarHeight);
    int white = 0;
    bool painted = WaitFor([&] {
        auto now = screen.windowNamed("Vortane");
        if (now) window = now;
        white = WhiteClientPels(screen.shot(), *window);
        return white == clientPels;
    }, 10000);
    if (!painted) SaveShot(screen.shot(), "installed-first-paint");
    ASSERT_TRUE(painted) << white << " of " << clientPels << " client pels are white; stderr: " << program.stderrText();

    screen.requestClose(window->id);
    EXPECT_EQ(program.waitExit(10000), 0) << "stderr: " << program.stderrText();
}
