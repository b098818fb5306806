/*
 * Settles which X server this process uses and whether the tests can run at all. The choice is
 * written into the environment, which Xlib and child processes read, so PrepareTestDisplay has to
 * run before a display is opened.
 */
#include "test_display.h"

#include <cstdlib>

#include "tests/support/child_process.h"
#include "tests/support/xserver_state.h"

namespace {

// Once VORTANE_E2E_XSERVER is set, a missing state file or a skip reason ends the decision; it
// does not fall back to DISPLAY. Without it the scale stays 1.
TestDisplay Decide() {
    TestDisplay d;
    const char* statePath = std::getenv("VORTANE_E2E_XSERVER");
    XServerState state;
    if (statePath && *statePath) {
        if (!ReadXServerState(statePath, &state)) {
            d.whyNot = std::string("no X server: its fixture (e2e.xserver.start) has not run, ") + statePath +
                       " is missing; run ctest -L e2e without excluding fixtures, or scripts/e2e.sh BUILD_DIR";
            return d;
        }
        if (!state.skip.empty()) {
            d.whyNot = state.skip;
            return d;
        }
        setenv("DISPLAY", state.display.c_str(), 1);
        d.scale = state.scale;
    } else {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) {
            d.whyNot = "no X display: run ctest -L e2e in the build folder (it starts a private Xvfb) or "
                       "scripts/e2e.sh BUILD_DIR";
            return d;
        }
    }
    // The program would take a Wayland desktop before X.
    unsetenv("WAYLAND_DISPLAY");
    if (FindInPath("xdotool").empty()) {
        d.whyNot = "xdotool is not installed, so the end-to-end tests are skipped: install the xdotool package "
                   "(scripts/install-deps.sh does)";
        return d;
    }
    d.usable = true;
    return d;
}

}  // namespace

const TestDisplay& PrepareTestDisplay() {
    // The static runs Decide on the first call; later changes to the environment do not alter the
    // result.
    static const TestDisplay decided = Decide();
    return decided;
}
