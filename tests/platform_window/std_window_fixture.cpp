/*
 * Builds a standard window whose client fills itself with one colour, and measures where that
 * colour lands on the composed screen. SetUp links the client procedure to the fixture's
 * paintColor, CreateFrame then makes the window and drains the first messages and paints, and
 * PelAt and CountRed read the result. Messages pass through the shared log and hook before the
 * client paints.
 */
#include "std_window_fixture.h"

namespace {
LONG* currentPaintColor = nullptr;

MRESULT PaintingClientProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    MRESULT r;
    // The hook comes first, so a test can answer even WM_PAINT itself and keep the fill below from
    // running.
    if (LogAndHook(hwnd, msg, mp1, mp2, &r)) return r;
    if (msg == WM_PAINT) {
        RECTL invalid;
        HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &invalid);
        RECTL everything{-5000, -5000, 5000, 5000};
        WinFillRect(hps, &everything, currentPaintColor ? *currentPaintColor : CLR_RED);
        WinEndPaint(hps);
        return 0;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}
}  // namespace

void StdWindowTest::SetUp() {
    WmTest::SetUp();
    // A pointer, not a copy: a test that changes paintColor gets the new colour at the next paint.
    currentPaintColor = &paintColor;
}

void StdWindowTest::TearDown() {
    // Cleared before the base class tears the queue down; a paint arriving after this falls back
    // to CLR_RED.
    currentPaintColor = nullptr;
    WmTest::TearDown();
}

void StdWindowTest::CreateFrame(ULONG classStyle) {
    ASSERT_TRUE(WinRegisterClass(hab, kClient, PaintingClientProc, classStyle, 0));
    ULONG flags = kMainFrameFlags;
    frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, kClient, "Vortane", 0, NULLHANDLE, 1, &client);
    ASSERT_NE(frame, 0u);
    ASSERT_NE(client, 0u);
    menu = WinWindowFromID(frame, FID_MENU);
    ASSERT_NE(menu, 0u);
    Drain();
}

ULONG StdWindowTest::PelAt(HWND hwnd, LONG x, LONG y) {
    TESTPELS pels;
    if (!TestReadWindowPels(hwnd, &pels)) return TEST_NO_PEL;
    return pels.at(x, y);
}

void StdWindowTest::CountRed(LONG* inside, LONG* outside) {
    RECTL rc{};
    TestWindowScreenRect(client, &rc);
    TESTPELS screen;
    TestReadScreenPels(&screen);
    *inside = *outside = 0;
    for (LONG y = 0; y < screen.cy; y++)
        for (LONG x = 0; x < screen.cx; x++) {
            if (screen.at(x, y) != 0x00FF0000u) continue;
            // Left and bottom edges count as inside, right and top do not: with xLeft 10 and
            // xRight 20, columns 10 to 19 are inside.
            bool in = x >= rc.xLeft && x < rc.xRight && y >= rc.yBottom && y < rc.yTop;
            (in ? *inside : *outside) += 1;
        }
}
