// A standard window like the program's (title bar, system menu, menu 1
// from the tests' own resources (test_menu.rc), sizing border, min/max,
// shell position, task list) with a recording client, on the test's own
// thread.
#pragma once

#include "platform/testapi/window.h"
#include "wm_fixture.h"

class StdWindowTest : public WmTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates the frame with a client of the given class style.
    void CreateFrame(ULONG classStyle = CS_SIZEREDRAW);
    // A pel of the composed screen at a point of a window (y upward).
    ULONG PelAt(HWND hwnd, LONG x, LONG y);
    // Client pels that are pure red, and red pels outside the client.
    void CountRed(LONG* inside, LONG* outside);

    HWND frame = 0;
    HWND client = 0;
    HWND menu = 0;
    // What the client paints: fills everything it can reach with this
    // colour index (far beyond its own rectangle, to show the clipping).
    LONG paintColor = CLR_RED;
    static constexpr const char* kClient = "TestClient";
};

// Flags of the program's main window.
constexpr ULONG kMainFrameFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINBUTTON |
                                  FCF_MAXBUTTON | FCF_SHELLPOSITION | FCF_TASKLIST;
