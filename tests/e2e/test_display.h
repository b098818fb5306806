// Which X server the end-to-end tests use. Under CTest it is the private
// Xvfb of the fixture (VORTANE_E2E_XSERVER names its state file), whatever
// DISPLAY says, so a desktop session is never touched; run by hand, the
// binary uses DISPLAY. Without a server, or without xdotool, the tests skip
// with a line saying how to run them.
#pragma once

#include <string>

struct TestDisplay {
    bool usable = false;
    std::string whyNot;  // when not usable
    int scale = 1;       // device pels per logical pel the server announces
};

// Decided once; sets DISPLAY (and unsets WAYLAND_DISPLAY) for this process
// and the program it starts.
const TestDisplay& PrepareTestDisplay();
