// The action bar and its pulldowns: attributes, mouse, keyboard, drawing.
#include <thread>

#include "platform/graphics/text.h"
#include "test_menu.h"
#include "std_window_fixture.h"

namespace {

// Fixture for the menu tests. Its helpers inject input and then drain the queue, so a check right
// after a helper sees the finished result. Bar and pulldown items are addressed by id, and screen
// positions are looked up afresh for each click.
class Menu : public StdWindowTest {
protected:
    void SetUp() override {
        StdWindowTest::SetUp();
        CreateFrame();
        // Messages logged while the frame was created must not count, as several tests expect an
        // exact number of WM_CHAR or WM_PAINT.
        MessageLog().clear();
    }

    // Centre of an item on the screen (a pulldown item only while open).
    bool ItemCentre(USHORT id, LONG* x, LONG* y) {
        RECTL r;
        if (!TestMenuItemScreenRect(id, &r)) return false;
        *x = (r.xLeft + r.xRight) / 2;
        *y = (r.yBottom + r.yTop) / 2;
        return true;
    }
    // The item has to be on the screen already, so a pulldown is opened by an earlier click or
    // key. A failed ASSERT leaves only this helper; the calling test goes on.
    void ClickItem(USHORT id) {
        LONG x, y;
        ASSERT_TRUE(ItemCentre(id, &x, &y)) << "item " << id << " is not on the screen";
        TestClickScreen(x, y);
        Drain();
    }
    // The first short of the second parameter is the mask and the second the new bits, so passing
    // 0 there clears MIA_DISABLED. TRUE beside the id lets the same call reach pulldown items.
    void SetDisabled(USHORT id, bool disabled) {
        ASSERT_TRUE(WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(id, TRUE),
                               MPFROM2SHORT(MIA_DISABLED, disabled ? MIA_DISABLED : 0)));
    }
    // Commands the client got, in order.
    std::vector<USHORT> Commands() {
        // Reading does not empty the log: a test that chooses twice gets both commands here unless
        // it clears the log in between.
        std::vector<USHORT> out;
        for (const LoggedMsg& m : LoggedFor(client, WM_COMMAND)) {
            EXPECT_EQ(SHORT1FROMMP(m.mp2), CMDSRC_MENU);
            out.push_back(SHORT1FROMMP(m.mp1));
        }
        return out;
    }
    // The index is the position in the bar: 0 for TM_TYPES, 1 for TM_RUN. Look at it only after a
    // true result.
    bool OpenBarIndex(LONG* index) { return TestMenuPulldownOpen(index) != FALSE; }
    void Key(USHORT vk, USHORT kc = 0) {
        TestKey(vk, kc);
        Drain();
    }
    void AltKey(char ch) {
        TestKeyChar(ch, KC_ALT);
        Drain();
    }
};

TEST_F(Menu, ItemAttributesAreSetAndQueriedWithOrWithoutSubmenus) {
    EXPECT_EQ(WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(TM_RUN, TRUE), MIA_DISABLED), 0u);
    SetDisabled(TM_RUN, true);
    EXPECT_EQ(WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(TM_RUN, TRUE), MIA_DISABLED), MRESULT(MIA_DISABLED));
    EXPECT_EQ(TestMenuItemAttr(TM_RUN, MIA_DISABLED), MIA_DISABLED);
    // Only the bits of the mask change.
    WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(TM_RUN, TRUE), MPFROM2SHORT(MIA_CHECKED, MIA_CHECKED));
    EXPECT_EQ(TestMenuItemAttr(TM_RUN, MIA_DISABLED | MIA_CHECKED), MIA_DISABLED | MIA_CHECKED);
    // A pulldown item is found only when submenus are included.
    EXPECT_FALSE(WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(TM_STOP, FALSE), MPFROM2SHORT(MIA_DISABLED, MIA_DISABLED)));
    EXPECT_TRUE(WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(TM_STOP, TRUE), MPFROM2SHORT(MIA_DISABLED, MIA_DISABLED)));
    EXPECT_EQ(TestMenuItemAttr(TM_STOP, MIA_DISABLED), MIA_DISABLED);
    EXPECT_FALSE(WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(999, TRUE), MPFROM2SHORT(MIA_DISABLED, MIA_DISABLED)));
    // An unknown id answers 0 even when every bit is asked for, so a query alone cannot tell a
    // missing item from one without attributes.
    EXPECT_EQ(WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(999, TRUE), 0xFFFF), 0u);
}

TEST_F(Menu, ClickOpensThePulldownAndClickingAnItemPostsItsCommand) {
    ClickItem(TM_TYPES);
    // Starts at a value no bar item has, so the check for 0 passes only if the call really wrote
    // the index.
    LONG index = -1;
    ASSERT_TRUE(OpenBarIndex(&index));
    EXPECT_EQ(index, 0);
    ClickItem(TM_HENON);
    EXPECT_FALSE(OpenBarIndex(&index));
    EXPECT_FALSE(TestMenuActive());
    EXPECT_EQ(Commands(), std::vector<USHORT>{TM_HENON});
    // Chosen with the mouse; the command goes to the client, not the frame.
    EXPECT_EQ(SHORT2FROMMP(LoggedFor(client, WM_COMMAND)[0].mp2), TRUE);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), client);
}

TEST_F(Menu, SecondClickOnTheBarItemAndAClickElsewhereClose) {
    ClickItem(TM_TYPES);
    ClickItem(TM_TYPES);
    LONG index;
    EXPECT_FALSE(OpenBarIndex(&index));

    ClickItem(TM_TYPES);
    ASSERT_TRUE(OpenBarIndex(&index));
    // Drops what the opening clicks logged, so the checks below concern the closing click alone.
    MessageLog().clear();
    RECTL cr;
    ASSERT_TRUE(TestWindowScreenRect(client, &cr));
    // Coordinates grow upwards, so this is 5 pels inside the client's lower right corner. The
    // point has to lie outside the pulldown.
    TestClickScreen(cr.xRight - 5, cr.yBottom + 5);
    Drain();
    EXPECT_FALSE(OpenBarIndex(&index));
    // The closing click is the menu's, not the client's.
    EXPECT_TRUE(LoggedFor(client, WM_BUTTON1DOWN).empty());
    EXPECT_TRUE(Commands().empty());
}

TEST_F(Menu, DisabledItemsAreNotChosenAndADisabledBarItemDoesNotOpen) {
    SetDisabled(TM_RUN, true);
    ClickItem(TM_RUN);
    LONG index;
    EXPECT_FALSE(OpenBarIndex(&index));

    SetDisabled(TM_HENON, true);
    ClickItem(TM_TYPES);
    ClickItem(TM_HENON);
    ASSERT_TRUE(OpenBarIndex(&index));  // still open: nothing was chosen
    EXPECT_TRUE(Commands().empty());
    // Works without another click on the bar because the pulldown stayed open after the disabled
    // item was clicked.
    ClickItem(TM_KAM);
    EXPECT_EQ(Commands(), std::vector<USHORT>{TM_KAM});
}

TEST_F(Menu, DraggingFromTheBarToAnItemChoosesIt) {
    LONG bx, by, ix, iy;
    ASSERT_TRUE(ItemCentre(TM_TYPES, &bx, &by));
    TestMouseMove(bx, by);
    // Pressed but not released: the pulldown must open on the press alone, or the lookup of
    // TM_DUFFING below finds nothing.
    TestMouseButton(bx, by, TRUE);
    Drain();
    ASSERT_TRUE(ItemCentre(TM_DUFFING, &ix, &iy));
    TestMouseMove(ix, iy);
    TestMouseButton(ix, iy, FALSE);
    Drain();
    EXPECT_EQ(Commands(), std::vector<USHORT>{TM_DUFFING});
}

TEST_F(Menu, AltMnemonicOpensItsPulldownAndEnterChoosesTheHighlightedItem) {
    AltKey('t');
    LONG index;
    ASSERT_TRUE(OpenBarIndex(&index));
    EXPECT_EQ(index, 0);
    // The menu consumes the mnemonic; the client must not see it as a character.
    EXPECT_TRUE(LoggedFor(client, WM_CHAR).empty());
    // Opening from the keyboard highlights the first item, so two steps go from Duffing over Henon
    // to Kam.
    Key(VK_DOWN);
    Key(VK_DOWN);
    Key(VK_NEWLINE);
    EXPECT_EQ(Commands(), std::vector<USHORT>{TM_KAM});
    EXPECT_FALSE(TestMenuActive());
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), client);
}

TEST_F(Menu, MnemonicsIgnoreCaseAndReachTheSecondItem) {
    AltKey('R');
    LONG index;
    ASSERT_TRUE(OpenBarIndex(&index));
    EXPECT_EQ(index, 1);
    // No arrow key was pressed, so the choice is the first item of the second pulldown, TM_STOP.
    Key(VK_ENTER);  // the keypad's Enter works as well
    EXPECT_EQ(Commands(), std::vector<USHORT>{TM_STOP});
}

TEST_F(Menu, ArrowKeysSkipDisabledItemsAndWrap) {
    SetDisabled(TM_HENON, true);
    AltKey('t');
    // One step now reaches Kam, where two are needed while Henon is enabled.
    Key(VK_DOWN);  // Duffing is first; Henon is skipped
    Key(VK_NEWLINE);
    EXPECT_EQ(Commands(), std::vector<USHORT>{TM_KAM});
    MessageLog().clear();
    AltKey('t');
    Key(VK_UP);  // wraps from the first to the last
    Key(VK_NEWLINE);
    EXPECT_EQ(Commands(), std::vector<USHORT>{TM_KAM});
}

TEST_F(Menu, DisabledBarItemDoesNotOpenFromTheKeyboard) {
    SetDisabled(TM_RUN, true);
    AltKey('r');
    LONG index;
    EXPECT_FALSE(OpenBarIndex(&index));
    EXPECT_TRUE(Commands().empty());
    // F10, Right to "~Run", Down: still nothing opens, Enter chooses nothing.
    Key(VK_F10);
    Key(VK_RIGHT);
    Key(VK_DOWN);
    EXPECT_FALSE(OpenBarIndex(&index));
    Key(VK_NEWLINE);
    EXPECT_TRUE(Commands().empty());
    // One Esc is enough here, as no pulldown is open that would have to close first.
    Key(VK_ESC);
    EXPECT_FALSE(TestMenuActive());
}

TEST_F(Menu, F10EntersTheBarAndArrowsMoveBetweenPulldowns) {
    Key(VK_F10);
    EXPECT_TRUE(TestMenuActive());
    LONG index;
    EXPECT_FALSE(OpenBarIndex(&index));
    Key(VK_DOWN);
    ASSERT_TRUE(OpenBarIndex(&index));
    EXPECT_EQ(index, 0);
    Key(VK_RIGHT);
    ASSERT_TRUE(OpenBarIndex(&index));
    EXPECT_EQ(index, 1);
    Key(VK_RIGHT);  // wraps to the first
    ASSERT_TRUE(OpenBarIndex(&index));
    EXPECT_EQ(index, 0);
    // Left from index 0 wraps to index 1, so Enter chooses the first item there, TM_STOP.
    Key(VK_LEFT);
    Key(VK_NEWLINE);
    EXPECT_EQ(Commands(), std::vector<USHORT>{TM_STOP});
}

TEST_F(Menu, EscClosesThePulldownThenLeavesTheMenu) {
    AltKey('t');
    Key(VK_ESC);
    LONG index;
    EXPECT_FALSE(OpenBarIndex(&index));
    EXPECT_TRUE(TestMenuActive());
    Key(VK_ESC);
    EXPECT_FALSE(TestMenuActive());
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), client);
    // Keys reach the client again.
    TestType("x");
    Drain();
    // Exactly one: Alt+T and both Esc keys were taken by the menu and left no WM_CHAR behind.
    ASSERT_EQ(LoggedFor(client, WM_CHAR).size(), 1u);
    EXPECT_EQ(SHORT1FROMMP(LoggedFor(client, WM_CHAR)[0].mp2), 'x');
    EXPECT_TRUE(Commands().empty());
}

TEST_F(Menu, LoneAltEntersAndLeavesTheMenu) {
    TestLoneAlt();
    Drain();
    EXPECT_TRUE(TestMenuActive());
    TestLoneAlt();
    Drain();
    EXPECT_FALSE(TestMenuActive());
    // Alt used with another key is no lone Alt.
    TestKeyChar('x', KC_ALT);
    Drain();
    EXPECT_FALSE(TestMenuActive());
    // The single entry is Alt+X; neither lone Alt reached the client as a character.
    ASSERT_EQ(LoggedFor(client, WM_CHAR).size(), 1u);
    EXPECT_TRUE(SHORT1FROMMP(LoggedFor(client, WM_CHAR)[0].mp1) & KC_ALT);
}

TEST_F(Menu, ADisabledFrameTakesNoMenuInput) {
    WinEnableWindow(frame, FALSE);
    ClickItem(TM_TYPES);
    Key(VK_F10);
    AltKey('t');
    EXPECT_FALSE(TestMenuActive());
    LONG index;
    EXPECT_FALSE(OpenBarIndex(&index));
    // It keeps repainting.
    MessageLog().clear();
    WinInvalidateRect(client, nullptr, FALSE);
    Drain();
    // Disabling stops input only, so the invalidated client still gets its one WM_PAINT.
    EXPECT_EQ(LoggedFor(client, WM_PAINT).size(), 1u);
    WinEnableWindow(frame, TRUE);
    ClickItem(TM_TYPES);
    EXPECT_TRUE(OpenBarIndex(&index));
}

TEST_F(Menu, DisablingTheFrameWhileThePulldownIsOpenClosesIt) {
    ClickItem(TM_TYPES);
    WinEnableWindow(frame, FALSE);
    Drain();
    LONG index;
    EXPECT_FALSE(OpenBarIndex(&index));
    EXPECT_FALSE(TestMenuActive());
}

// Columns of an item's rectangle that hold text ink (dark pels).
LONG InkWidth(const TESTPELS& pels, const RECTL& r, const RECTL& origin) {
    // Scans column by column and stops at a column's first dark pel. The result spans the first to
    // the last dark column, gaps included: ink at x = 10 and x = 14 gives 5. Without ink it is 0.
    LONG first = -1, last = -1;
    for (LONG x = r.xLeft; x < r.xRight; x++)
        for (LONG y = r.yBottom; y < r.yTop; y++) {
            ULONG p = pels.at(x - origin.xLeft, y - origin.yBottom);
            // All three colour parts must be below 0x80, so a grey of 0x808080 does not count as
            // ink. The greyed-item test depends on this.
            if (((p >> 16) & 0xFF) < 0x80 && ((p >> 8) & 0xFF) < 0x80 && (p & 0xFF) < 0x80) {
                if (first < 0) first = x;
                last = x;
                break;
            }
        }
    return first < 0 ? 0 : last - first + 1;
}

TEST_F(Menu, TildeIsNotDrawn) {
    TESTPELS screen;
    TestReadScreenPels(&screen);
    RECTL whole{0, 0, screen.cx, screen.cy};
    RECTL types;
    ASSERT_TRUE(TestMenuItemScreenRect(TM_TYPES, &types));
    LONG ink = InkWidth(screen, types, whole);
    int plain = vpm::text::TextWidth("Types", 5);
    int withTilde = vpm::text::TextWidth("~Types", 6);
    // Without this the upper limit below would prove nothing, since a drawn tilde might add no
    // width.
    ASSERT_GT(withTilde, plain);
    // The lower limit rules out an item with little or no text, which would also stay within the
    // upper one.
    EXPECT_GT(ink, plain / 2);
    EXPECT_LE(ink, plain);
}

TEST_F(Menu, DisabledItemsAreDrawnGreyed) {
    TESTPELS before, after;
    RECTL run;
    ASSERT_TRUE(TestMenuItemScreenRect(TM_RUN, &run));
    TestReadScreenPels(&before);
    RECTL whole{0, 0, before.cx, before.cy};
    // Shows that the item had ink beforehand; otherwise finding none afterwards would mean
    // nothing.
    EXPECT_GT(InkWidth(before, run, whole), 0);
    SetDisabled(TM_RUN, true);
    // Lets the repaint happen before the screen is read again.
    Drain();
    TestReadScreenPels(&after);
    // No black ink is left in the item: it is drawn in grey.
    EXPECT_EQ(InkWidth(after, run, whole), 0);
}

TEST_F(Menu, OpenPulldownIsNotOverwrittenByDrawingIntoTheClient) {
    HDC hdc = WinOpenWindowDC(client);
    SIZEL none{0, 0};
    HPS hps = GpiCreatePS(hab, hdc, &none, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
    ClickItem(TM_TYPES);
    RECTL item;
    ASSERT_TRUE(TestMenuItemScreenRect(TM_KAM, &item));
    // Draws from a second thread while the pulldown is open. The join makes sure the fill is
    // finished before the screen is read.
    std::thread drawer([&] {
        RECTL all{0, 0, 5000, 5000};
        WinFillRect(hps, &all, CLR_YELLOW);
    });
    drawer.join();
    Drain();
    TESTPELS screen;
    TestReadScreenPels(&screen);
    // The pulldown still covers the client there; next to it the yellow shows.
    EXPECT_NE(screen.at(item.xLeft + 1, item.yBottom + 1), 0x00FFFF00u);
    RECTL cr;
    TestWindowScreenRect(client, &cr);
    EXPECT_EQ(screen.at(cr.xRight - 2, cr.yBottom + 2), 0x00FFFF00u);
    // Closed, the client's pels show where the pulldown was.
    Key(VK_ESC);
    // The first Esc closes the pulldown, the second leaves the bar.
    Key(VK_ESC);
    TestReadScreenPels(&screen);
    // The fill also reached the covered part of the client, so yellow appears here without being
    // drawn again.
    EXPECT_EQ(screen.at(item.xLeft + 1, item.yBottom + 1), 0x00FFFF00u);
    GpiDestroyPS(hps);
}

TEST_F(Menu, ItemDisabledWhileItsPulldownIsOpenCannotBeChosen) {
    AltKey('t');  // Duffing highlighted
    SetDisabled(TM_DUFFING, true);
    Key(VK_NEWLINE);
    EXPECT_TRUE(Commands().empty());
    SetDisabled(TM_TYPES, true);
    LONG index;
    // No Drain is needed: the attribute is set by a sent message, and the pulldown must be closed
    // by the time that returns.
    EXPECT_FALSE(OpenBarIndex(&index));
}

}  // namespace
