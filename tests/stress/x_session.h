// The driver's side of the X server: what any test client sees and sends
// (tests/support/x_client.h), and input through XTest. A lost connection
// ends the driver with a line saying so.
#pragma once

#include <string>

#include "tests/support/x_client.h"

enum Modifier : unsigned { kShift = 1, kControl = 2, kAlt = 4 };

class XSession : public XClient {
public:
    XSession();  // $DISPLAY; ok() is false when it cannot be opened or has no XTEST
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;
    bool ok() const { return XClient::ok() && hasXTest_; }

    void pointerTo(int x, int y);
    void click(int x, int y);
    // One key with modifiers held, by keysym name ("Tab", "F4", "a").
    void tap(const char* keysymName, unsigned modifiers = 0);
    // Printable ASCII typed with Shift where the keymap needs it; gapMs
    // between keys.
    void type(const std::string& ascii, int gapMs);
    void setKeyGap(int ms) { keyGapMs_ = ms; }

private:
    unsigned keycodeFor(unsigned long keysym, bool* shift);
    void press(unsigned keycode, bool down);

    bool hasXTest_ = false;
    int keyGapMs_ = 0;
};
