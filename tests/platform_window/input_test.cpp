// Focus, keyboard and mouse routing, enabling, capture, window text and
// the dialog frame.
#include "platform/drivers/display/null_display.h"
#include "platform/testapi/kernel.h"
#include "platform/testapi/window.h"
#include "platform/window/clipboard.h"
#include "platform/window/messages.h"
#include "wm_fixture.h"

namespace {

// Tests input on one dialog with two children, first at (10, 10) and second at (10, 60), both 100
// x 30. The tests act through the Win calls or the simulated keyboard and mouse, call Drain so
// that queued input is delivered, then read what the windows received from the message log.
class Input : public WmTest {
protected:
    void SetUp() override {
        WmTest::SetUp();
        // A dialog-like window: a top-level frame with two children, each
        // owned by the frame.
        dialog = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "", WS_VISIBLE | FS_DLGBORDER, 100, 200, 300, 200,
                                 NULLHANDLE, HWND_TOP, 100, nullptr, nullptr);
        ASSERT_NE(dialog, 0u);
        first = WinCreateWindow(dialog, kClass, "one", WS_VISIBLE, 10, 10, 100, 30, dialog, HWND_TOP, 1, nullptr,
                                nullptr);
        second = WinCreateWindow(dialog, kClass, "two", WS_VISIBLE, 10, 60, 100, 30, dialog, HWND_TOP, 2, nullptr,
                                 nullptr);
        ASSERT_NE(second, 0u);
        Drain();
        // Creating the windows sends messages of its own; emptying the log lets a test count only
        // what it causes.
        MessageLog().clear();
    }
    // The WM_CHAR messages a window got: (flags, character, virtual key).
    struct Char {
        USHORT fs, ch, vk;
    };
    // Unpacks each logged WM_CHAR: the flags are the low half of mp1, the character the low half
    // of mp2, and the virtual key its high half.
    std::vector<Char> CharsOf(HWND hwnd) {
        std::vector<Char> out;
        for (const LoggedMsg& m : LoggedFor(hwnd, WM_CHAR))
            out.push_back(Char{SHORT1FROMMP(m.mp1), SHORT1FROMMP(m.mp2), SHORT2FROMMP(m.mp2)});
        return out;
    }
    HWND dialog = 0, first = 0, second = 0;
};

TEST_F(Input, SetFocusTellsTheLoserThenTheGainer) {
    // Gives the focus a loser for the step under test; its own messages are then cleared away.
    ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, first));
    MessageLog().clear();
    ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, second));
    auto f = LoggedOf(WM_SETFOCUS);
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0].hwnd, first);
    // In WM_SETFOCUS mp1 names the other window and mp2 tells whether the receiver gains the
    // focus. The loser gets FALSE with the gainer's handle, the gainer TRUE with the loser's.
    EXPECT_EQ(f[0].mp1, second);
    EXPECT_EQ(f[0].mp2, MPARAM(FALSE));
    EXPECT_EQ(f[1].hwnd, second);
    EXPECT_EQ(f[1].mp1, first);
    EXPECT_EQ(f[1].mp2, MPARAM(TRUE));
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), second);
    // Setting it again changes nothing and sends nothing.
    MessageLog().clear();
    WinSetFocus(HWND_DESKTOP, second);
    EXPECT_TRUE(LoggedOf(WM_SETFOCUS).empty());
}

TEST_F(Input, DestroyingTheFocusWindowLeavesNoFocus) {
    WinSetFocus(HWND_DESKTOP, first);
    WinDestroyWindow(first);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), 0u);
    TestType("a");
    Drain();  // nowhere to go: no crash, nothing for the stale window
    EXPECT_TRUE(LoggedFor(first, WM_CHAR).empty());
}

TEST_F(Input, KeysGoToTheFocusWindowAndUnhandledOnesToItsOwner) {
    WinSetFocus(HWND_DESKTOP, second);
    // The frame of the dialog answers WM_CHAR: it is the owner.
    SetMsgHook([&](HWND h, USHORT msg, MPARAM, MPARAM mp2, MRESULT* r) {
        if (msg == WM_CHAR && h == second && SHORT1FROMMP(mp2) == 'k') {
            *r = TRUE;  // the control keeps its own characters
            return true;
        }
        return false;
    });
    TestType("k");
    TestKey(VK_TAB);
    Drain();
    auto chars = CharsOf(second);
    ASSERT_EQ(chars.size(), 2u);
    EXPECT_EQ(chars[0].ch, 'k');
    EXPECT_TRUE(chars[0].fs & KC_CHAR);
    EXPECT_EQ(chars[1].vk, VK_TAB);
    EXPECT_TRUE(chars[1].fs & KC_VIRTUALKEY);
    // The sibling must see neither key: unhandled keys do not wander to other children.
    EXPECT_TRUE(CharsOf(first).empty());
}

TEST_F(Input, KeyFlagsAndCharactersArriveAsDocumented) {
    WinSetFocus(HWND_DESKTOP, first);
    TestKey(VK_TAB, KC_SHIFT);
    TestKeyChar('c', KC_CTRL);
    TestType(" ");
    TestKey(VK_NEWLINE);
    Drain();
    auto chars = CharsOf(first);
    // Four keys give four messages, one for each key.
    ASSERT_EQ(chars.size(), 4u);
    // Tab with shift arrives as its own virtual key, and the shift flag stays set as well.
    EXPECT_EQ(chars[0].vk, VK_BACKTAB);
    EXPECT_TRUE(chars[0].fs & KC_SHIFT);
    EXPECT_EQ(chars[1].ch, 'c');
    EXPECT_TRUE(chars[1].fs & KC_CTRL);
    EXPECT_TRUE(chars[1].fs & KC_CHAR);
    EXPECT_EQ(chars[2].ch, ' ');
    EXPECT_EQ(chars[2].vk, VK_SPACE);
    // The space bar is both a character and a virtual key, so both flags must be set in the same
    // message.
    EXPECT_TRUE((chars[2].fs & (KC_CHAR | KC_VIRTUALKEY)) == (KC_CHAR | KC_VIRTUALKEY));
    EXPECT_EQ(chars[3].vk, VK_NEWLINE);
}

TEST_F(Input, TypedTextBecomesCodePage850AndWhatItCannotHoldIsRefusedWithABeep) {
    WinSetFocus(HWND_DESKTOP, first);
    // The count is taken before typing, so that only the increase matters and earlier beeps do no
    // harm.
    ULONG beeps = TestBeepCount();
    TestType("a\xC3\xA9\xE2\x82\xAC\xE2\x8C\x82");  // a, é, € (not in the code page), ⌂
    Drain();
    auto chars = CharsOf(first);
    // Four characters are typed as UTF-8 and three arrive: the euro sign is dropped with one beep,
    // and the characters after it still come through.
    ASSERT_EQ(chars.size(), 3u);
    EXPECT_EQ(chars[0].ch, 'a');
    EXPECT_EQ(chars[1].ch, 0x82);  // é
    EXPECT_EQ(chars[2].ch, 0x7F);  // the house sign
    EXPECT_EQ(TestBeepCount(), beeps + 1);
}

TEST_F(Input, ADisabledWindowAndItsChildrenGetNoInput) {
    WinSetFocus(HWND_DESKTOP, first);
    WinEnableWindow(dialog, FALSE);
    EXPECT_FALSE(WinIsWindowEnabled(dialog));
    // WinIsWindowEnabled reports the window's own state only; the disabled parent is what blocks
    // the child's input.
    EXPECT_TRUE(WinIsWindowEnabled(first));  // itself not disabled
    TestType("z");
    TestClickWindow(second, 5, 5);
    Drain();
    EXPECT_TRUE(CharsOf(first).empty());
    EXPECT_TRUE(LoggedFor(second, WM_BUTTON1DOWN).empty());
    WinEnableWindow(dialog, TRUE);
    TestType("z");
    TestClickWindow(second, 5, 5);
    Drain();
    // Exactly one of each: input given while the dialog was disabled is dropped, not kept for
    // later, and the focus is still on first.
    EXPECT_EQ(CharsOf(first).size(), 1u);
    EXPECT_EQ(LoggedFor(second, WM_BUTTON1DOWN).size(), 1u);
}

TEST_F(Input, EnablingIsToldToTheWindow) {
    WinEnableWindow(first, FALSE);
    WinEnableWindow(first, FALSE);  // no change, no message
    WinEnableWindow(first, TRUE);
    auto e = LoggedFor(first, WM_ENABLE);
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].mp1, MPARAM(FALSE));
    EXPECT_EQ(e[1].mp1, MPARAM(TRUE));
}

// second has its lower left corner at screen (110, 260), so the click lands at (117, 269). The
// message must carry (7, 9), counted from that corner, with x in the low half of mp1 and y in the
// high half.
TEST_F(Input, MouseMessagesCarryWindowCoordinates) {
    TestClickWindow(second, 7, 9);
    Drain();
    auto down = LoggedFor(second, WM_BUTTON1DOWN);
    auto up = LoggedFor(second, WM_BUTTON1UP);
    ASSERT_EQ(down.size(), 1u);
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(SHORT1FROMMP(down[0].mp1), 7);
    EXPECT_EQ(SHORT2FROMMP(down[0].mp1), 9);
    EXPECT_TRUE(LoggedFor(first, WM_BUTTON1DOWN).empty());
}

TEST_F(Input, CaptureTakesTheMouseWhereverItIs) {
    ASSERT_TRUE(WinSetCapture(HWND_DESKTOP, first));
    EXPECT_EQ(WinQueryCapture(HWND_DESKTOP, FALSE), first);
    TestClickWindow(second, 5, 5);
    Drain();
    EXPECT_TRUE(LoggedFor(second, WM_BUTTON1DOWN).empty());
    // The click at y 5 in second is at 60 + 5 = 65 in the dialog, and first starts at 10, which
    // gives 55. The value is read as signed because a captured mouse can be left of or below the
    // window.
    auto down = LoggedFor(first, WM_BUTTON1DOWN);
    ASSERT_EQ(down.size(), 1u);
    // second is 50 pels above first in the dialog.
    EXPECT_EQ(static_cast<SHORT>(SHORT2FROMMP(down[0].mp1)), 55);
    WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    EXPECT_EQ(WinQueryCapture(HWND_DESKTOP, FALSE), 0u);
}

TEST_F(Input, CaptureEndsWithCancelModeWhenTheWindowIsDisabled) {
    WinSetCapture(HWND_DESKTOP, first);
    // The parent is disabled, not the window with the capture, and the capture must still end.
    WinEnableWindow(dialog, FALSE);
    EXPECT_EQ(WinQueryCapture(HWND_DESKTOP, FALSE), 0u);
    EXPECT_EQ(LoggedFor(first, WM_CANCELMODE).size(), 1u);
}

TEST_F(Input, WindowTextIsKeptAndTheWindowIsTold) {
    ASSERT_TRUE(WinSetWindowText(first, "hello"));
    EXPECT_EQ(LoggedFor(first, WM_TEXTCHANGED).size(), 1u);
    EXPECT_EQ(WinQueryWindowTextLength(first), 5);
    CHAR buf[4];
    // Four bytes hold three characters and the closing zero, and the result does not count the
    // zero. With a size of 1 only the zero is written; with 0 the result is 0 as well.
    EXPECT_EQ(WinQueryWindowText(first, sizeof buf, buf), 3);
    EXPECT_STREQ(buf, "hel");
    EXPECT_EQ(WinQueryWindowText(first, 0, buf), 0);
    EXPECT_EQ(WinQueryWindowText(first, 1, buf), 0);
    EXPECT_STREQ(buf, "");
    // A null text is taken as the empty one.
    ASSERT_TRUE(WinSetWindowText(first, nullptr));
    EXPECT_EQ(WinQueryWindowTextLength(first), 0);
    // A control's own edit goes to the record without a message.
    MessageLog().clear();
    EXPECT_TRUE(vpm::StoreWindowText(first, "typed"));
    EXPECT_TRUE(LoggedFor(first, WM_TEXTCHANGED).empty());
    EXPECT_EQ(WinQueryWindowTextLength(first), 5);
}

TEST_F(Input, DialogFrameSitsWhereItWasPutWithItsBorder) {
    RECTL r;
    ASSERT_TRUE(TestWindowScreenRect(dialog, &r));
    EXPECT_EQ(r.xLeft, 100);
    EXPECT_EQ(r.yBottom, 200);
    EXPECT_EQ(r.xRight, 400);
    EXPECT_EQ(r.yTop, 400);
    TESTPELS pels;
    ASSERT_TRUE(TestReadWindowPels(dialog, &pels));
    EXPECT_EQ(pels.at(0, 0), 0x00000000u);  // the outer line
    // The dialog is 300 x 200 pels, so (299, 199) is its upper right corner.
    EXPECT_EQ(pels.at(299, 199), 0x00000000u);
    // Five pels up from the bottom edge the background must already show, which limits how thick
    // the border can be.
    EXPECT_EQ(pels.at(150, 5), VPM_DIALOG_BACKGROUND_RGB);
    EXPECT_EQ(pels.at(150, 150), VPM_DIALOG_BACKGROUND_RGB);
}

TEST_F(Input, OwnedTopLevelWindowStaysAboveItsOwner) {
    // The parent is the desktop and the owner is the dialog, so this is a top-level window of its
    // own, tied to the dialog only by ownership. It lies wholly within the dialog's area.
    HWND owned = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "", WS_VISIBLE | FS_DLGBORDER, 150, 250, 100, 100, dialog,
                                 HWND_TOP, 7, nullptr, nullptr);
    Drain();
    // Clicking the owner where both overlap leaves the owned one in front.
    TestClickScreen(120, 210);
    Drain();
    TESTPELS pels;
    ASSERT_TRUE(TestReadWindowPels(owned, &pels));
    EXPECT_EQ(pels.at(0, 0), 0x00000000u);
    EXPECT_EQ(pels.at(50, 50), VPM_DIALOG_BACKGROUND_RGB);
    WinDestroyWindow(owned);
}

TEST_F(Input, MappingPointsAndFindingWindowsByPoint) {
    POINTL p{5, 5};
    ASSERT_TRUE(WinMapWindowPoints(second, HWND_DESKTOP, &p, 1));
    EXPECT_EQ(p.x, 100 + 10 + 5);
    EXPECT_EQ(p.y, 200 + 60 + 5);
    // The point is now (115, 265) on the screen. first starts at (110, 210), so it becomes (5, 55)
    // there: above first, since mapping does not clip to the window.
    ASSERT_TRUE(WinMapWindowPoints(HWND_DESKTOP, first, &p, 1));
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(p.y, 55);
    POINTL inSecond{20, 70};
    EXPECT_EQ(WinWindowFromPoint(dialog, &inSecond, TRUE, FALSE), second);
    // No child covers (250, 150), so the parent itself is the answer. A point outside the parent
    // gives 0, and a search from the desktop reaches down to the child inside the dialog.
    POINTL onFrame{250, 150};
    EXPECT_EQ(WinWindowFromPoint(dialog, &onFrame, TRUE, FALSE), dialog);
    POINTL outside{-1, 0};
    EXPECT_EQ(WinWindowFromPoint(dialog, &outside, TRUE, FALSE), 0u);
    POINTL screen{115, 265};
    EXPECT_EQ(WinWindowFromPoint(HWND_DESKTOP, &screen, TRUE, FALSE), second);
    EXPECT_FALSE(WinMapWindowPoints(HWND(0x999), first, &p, 1));
}

TEST_F(Input, HiddenWindowsAreNotShownAndGetNoClicks) {
    WinShowWindow(second, FALSE);
    EXPECT_FALSE(WinIsWindowVisible(second));
    // (20, 70) is where second would be hit if it were visible.
    TestClickWindow(dialog, 20, 70);
    Drain();
    EXPECT_TRUE(LoggedFor(second, WM_BUTTON1DOWN).empty());
    WinShowWindow(dialog, FALSE);
    // first still has its own visible style, but a window counts as visible only when its parent
    // is too.
    EXPECT_FALSE(WinIsWindowVisible(first));
    EXPECT_EQ(TestTopLevelCount(), 0u);
}

TEST_F(Input, SetWindowPosMovesSizesAndOrders) {
    MessageLog().clear();
    ASSERT_TRUE(WinSetWindowPos(first, HWND_TOP, 20, 30, 50, 40, SWP_MOVE | SWP_SIZE));
    SWP swp;
    ASSERT_TRUE(WinQueryWindowPos(first, &swp));
    EXPECT_EQ(swp.x, 20);
    EXPECT_EQ(swp.y, 30);
    EXPECT_EQ(swp.cx, 50);
    EXPECT_EQ(swp.cy, 40);
    auto sizes = LoggedFor(first, WM_SIZE);
    ASSERT_EQ(sizes.size(), 1u);
    // WM_SIZE carries the old size in mp1 and the new one in mp2.
    EXPECT_EQ(sizes[0].mp1, MPFROM2SHORT(100, 30));
    EXPECT_EQ(sizes[0].mp2, MPFROM2SHORT(50, 40));
    // Negative sizes become empty windows rather than errors.
    ASSERT_TRUE(WinSetWindowPos(first, HWND_TOP, 0, 0, -5, -5, SWP_SIZE));
    RECTL r;
    WinQueryWindowRect(first, &r);
    EXPECT_EQ(r.xRight, 0);
    EXPECT_EQ(r.yTop, 0);
    // second was created last at the top, so this swaps the two. With SWP_ZORDER alone, the zeros
    // for position and size are ignored.
    ASSERT_TRUE(WinSetWindowPos(second, HWND_BOTTOM, 0, 0, 0, 0, SWP_ZORDER));
    EXPECT_EQ(WinQueryWindow(dialog, QW_BOTTOM, FALSE), second);
    EXPECT_EQ(WinQueryWindow(dialog, QW_TOP, FALSE), first);
    EXPECT_EQ(WinQueryWindow(first, QW_NEXT, FALSE), second);
    EXPECT_EQ(WinQueryWindow(second, QW_PREV, FALSE), first);
}

TEST_F(Input, SubclassingReplacesTheProcedureAndHandsBackTheOldOne) {
    // A lambda that is to become a plain procedure pointer cannot capture, so what it needs is
    // static. seen is reset because a static keeps its value if the test runs again in the same
    // process.
    static PFNWP previous = nullptr;
    static int seen = 0;
    seen = 0;
    PFNWP sub = [](HWND h, USHORT m, MPARAM a, MPARAM b) -> MRESULT {
        if (m == WM_USER + 3) seen++;
        return previous(h, m, a, b);
    };
    // The lambda calls through previous, so this must be set before first gets its next message.
    previous = WinSubclassWindow(first, sub);
    EXPECT_EQ(previous, &RecordingProc);
    WinSendMsg(first, WM_USER + 3, 0, 0);
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(LoggedFor(first, WM_USER + 3).size(), 1u);  // the old one still runs
    EXPECT_EQ(WinSubclassWindow(first, nullptr), nullptr);  // refused, nothing changes
    WinSendMsg(first, WM_USER + 3, 0, 0);
    // Counted a second time: the refused call left the replacement procedure in place.
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(WinSubclassWindow(HWND(0x4321), sub), nullptr);
}

TEST_F(Input, ClipboardKeepsTextThroughTheDisplay) {
    vpm::ClipboardSetText("1.25\xC3\xA9");
    // Bytes outside ASCII must come back unchanged, in UTF-8.
    EXPECT_EQ(vpm::ClipboardGetText(1000), "1.25\xC3\xA9");
    vpm::ClipboardSetText("");
    EXPECT_EQ(vpm::ClipboardGetText(1000), "");
}

TEST_F(Input, AWindowDestroyingItselfInItsDestroyIsNotDestroyedTwice) {
    int destroys = 0;
    SetMsgHook([&](HWND h, USHORT msg, MPARAM, MPARAM, MRESULT*) {
        if (msg == WM_DESTROY && h == first) {
            destroys++;
            // Destroying the dialog destroys first along the way. From inside first's WM_DESTROY,
            // both the window itself and its parent are already being destroyed, so both calls
            // must return FALSE instead of starting again.
            EXPECT_FALSE(WinDestroyWindow(first));
            EXPECT_FALSE(WinDestroyWindow(dialog));  // already on its way
        }
        return false;
    });
    EXPECT_TRUE(WinDestroyWindow(dialog));
    EXPECT_EQ(destroys, 1);
    // The ID was 1 while the window lived; 0 shows that the old handle no longer finds it.
    EXPECT_EQ(WinQueryWindowUShort(first, QWS_ID), 0);
}

TEST_F(Input, ClosingAWindowGivesTheDesktopFocusBackToTheWindowWithTheFocus) {
    // The owner is first, a child inside the dialog, while the window itself is top-level and
    // clear of the dialog, so each can be found by a screen point of its own.
    HWND owned = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "", WS_VISIBLE | FS_DLGBORDER, 600, 300, 100, 100, first,
                                 HWND_TOP, 7, nullptr, nullptr);
    HWND field = WinCreateWindow(owned, kClass, "", WS_VISIBLE, 10, 10, 50, 20, owned, HWND_TOP, 1, nullptr, nullptr);
    WinSetFocus(HWND_DESKTOP, field);
    Drain();
    auto* null = vpm::display::TheNullDisplay();
    int lx, ly;
    // hostAt counts y from the top of a screen 768 high, window coordinates from the bottom: a y
    // of 350 becomes 768 - 1 - 350 = 417.
    auto hostAtScreen = [&](LONG sx, LONG sy) { return null->hostAt(sx, 768 - 1 - sy, &lx, &ly); };
    ASSERT_EQ(null->activeHost(), hostAtScreen(650, 350));
    // As a dialog ends: the focus goes back first, then the window goes.
    WinSetFocus(HWND_DESKTOP, first);
    WinDestroyWindow(owned);
    EXPECT_EQ(null->activeHost(), hostAtScreen(150, 250));
    // Without this, the check above would also pass if no host were active and none were found at
    // that point.
    EXPECT_NE(null->activeHost(), 0);
}

}  // namespace
