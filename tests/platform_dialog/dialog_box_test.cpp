// Modal dialogs from templates: where they open, the focus, the dialog
// keys, the push buttons and the owner while they are open.
#include <gtest/gtest.h>

#include <atomic>

#include "dialog_program.h"
#include "platform/graphics/text.h"
#include "platform/window/controls/entry_field.h"
#include "platform/window/messages.h"

namespace dlgtest {
namespace {

// A horizontal dialog unit is a quarter of the average character width, a vertical one an eighth
// of the line height. Multiplying first keeps the fraction until the end: with a width of 6, 5
// units give 30 / 4 = 7 pels, while dividing first would give 5.
int duX(int du) { return du * vpm::text::SystemFont().avgCharWidth / 4; }
int duY(int du) { return du * vpm::text::SystemFont().lineHeight / 8; }

// The tests share one pattern: fill a Behaviour with a template and callbacks, call Open, drive
// the dialog with keys or the mouse, then read what the dialog procedure recorded through
// Snapshot. A Seen is a copy, so it has to be taken again after further input.
class DialogBox : public DialogTest {};

TEST_F(DialogBox, OpensAtItsPlaceInDialogUnitsWhereverTheOwnerIs) {
    Behaviour b;
    b.def = FourFieldTemplate();
    // Both rounds expect the same numbers, which shows that the position is counted from the
    // screen and not from the owner.
    for (int round = 0; round < 2; round++) {
        if (round == 1) {
            // The owner moves; the dialog opens where it did before.
            OnMain([&] { WinSetWindowPos(frame_, 0, 300, 20, 500, 400, SWP_MOVE | SWP_SIZE); });
            Idle();
        }
        ASSERT_NE(Open(b), 0u);
        RECTL r = ScreenRect(dialog_);
        // The four expected numbers are the dialog's own place and size in the template, written
        // out here, so a change to FourFieldTemplate has to be repeated in this test.
        EXPECT_EQ(r.xLeft, duX(48));
        EXPECT_EQ(r.yBottom, duY(115));
        EXPECT_EQ(r.xRight - r.xLeft, duX(112));
        EXPECT_EQ(r.yTop - r.yBottom, duY(137));

        for (const vpm::DialogItemDef& d : b.def.items) {
            // The dialog is itself an entry in the item list, but the other items are placed
            // relative to it, so it is left out.
            if (d.id == kDialogId) continue;
            RECTL ir = ScreenRect(Item(d.id));
            // An entry field with a margin has its border around the size asked.
            int m = d.classNumber == 6 ? vpm::kEntryFieldMargin : 0;
            // The origin moves out by the margin and the size grows by twice the margin, so the
            // inner area stays where the template puts it. With a margin of 3, a field asked for
            // at 10 and 40 wide starts at 7 and is 46 wide.
            EXPECT_EQ(ir.xLeft, r.xLeft + duX(d.x) - m) << d.id;
            EXPECT_EQ(ir.yBottom, r.yBottom + duY(d.y) - m) << d.id;
            EXPECT_EQ(ir.xRight - ir.xLeft, duX(d.cx) + 2 * m) << d.id;
            EXPECT_EQ(ir.yTop - ir.yBottom, duY(d.cy) + 2 * m) << d.id;
            EXPECT_EQ(TestWindowText(Item(d.id)), d.text) << d.id;
        }
        Key(VK_ESC);
        // dialog_ still holds the handle of the closed dialog here, and the next Open replaces it.
        EXPECT_FALSE(TestIsWindowShowing(dialog_));
    }
}

TEST_F(DialogBox, HasNoTitleBarAndItsOwnBorder) {
    Behaviour b;
    b.def = FourFieldTemplate();
    ASSERT_NE(Open(b), 0u);
    // Zero means that the dialog has no child with this id.
    EXPECT_EQ(Item(FID_TITLEBAR), 0u);
    EXPECT_EQ(Item(FID_SYSMENU), 0u);
    TESTPELS pels;
    ASSERT_TRUE(TestReadWindowPels(dialog_, &pels));
    ULONG face = VPM_DIALOG_BACKGROUND_RGB;
    // The first column at half height can only be border, whatever the items are. Its colour is
    // left open; it just has to differ from the face.
    EXPECT_NE(pels.at(0, pels.cy / 2), face) << "the border";
    EXPECT_EQ(pels.at(VPM_DIALOG_BORDER_WIDTH + 1, 2 * VPM_DIALOG_BORDER_WIDTH), face) << "inside the border";
}

TEST_F(DialogBox, TheFirstTabStopTakesTheFocusAfterWmInitDlg) {
    Behaviour b;
    b.def = FourFieldTemplate();
    ASSERT_NE(Open(b), 0u);
    Seen s = Snapshot();
    EXPECT_EQ(s.initCount, 1);
    EXPECT_EQ(s.initMp1, 0u) << "no item is named for the focus";
    EXPECT_EQ(s.initMp2, 0u);
    EXPECT_FALSE(s.visibleAtInit) << "WM_INITDLG comes before the dialog shows";
    EXPECT_TRUE(TestIsWindowShowing(dialog_));
    EXPECT_EQ(Focus(), Item(kFieldA));
}

TEST_F(DialogBox, TheTemplatesFocusItemIsUsed) {
    Behaviour b;
    b.def = FourFieldTemplate();
    b.def.focusItem = 10;  // item 10 counting the dialog as 0: the third field
    ASSERT_NE(Open(b), 0u);
    EXPECT_EQ(Focus(), Item(kFieldC));
    // The first parameter of WM_INITDLG carries the window handle of the focus item, not its index
    // or id.
    EXPECT_EQ(Snapshot().initMp1, Item(kFieldC));
}

TEST_F(DialogBox, WmInitDlgReturningTrueKeepsTheFocusItSet) {
    Behaviour b;
    b.def = FourFieldTemplate();
    b.onInit = [](HWND dlg) { WinSetFocus(HWND_DESKTOP, WinWindowFromID(dlg, DID_CANCEL)); };
    // A true result from WM_INITDLG says that the focus is already set. With false the dialog
    // would go on to give it to its own choice and undo the call in onInit.
    b.initResult = true;
    ASSERT_NE(Open(b), 0u);
    EXPECT_EQ(Focus(), Item(DID_CANCEL));
}

TEST_F(DialogBox, TabAndShiftTabFollowTheItemOrder) {
    Behaviour b;
    b.def = FourFieldTemplate();
    ASSERT_NE(Open(b), 0u);
    // The walk starts at kFieldA, which has the focus after opening. It wraps from the last button
    // to the first field and ends on kFieldB, where the backward list takes over, so the two lists
    // depend on each other.
    const USHORT forward[] = {kFieldB, kFieldC, kFieldF, DID_OK, DID_CANCEL, kFieldA, kFieldB};
    for (USHORT id : forward) {
        Key(VK_TAB);
        EXPECT_EQ(Focus(), Item(id)) << "Tab to " << id;
    }
    const USHORT backward[] = {kFieldA, DID_CANCEL, DID_OK, kFieldF};
    for (USHORT id : backward) {
        Key(VK_TAB, KC_SHIFT);
        EXPECT_EQ(Focus(), Item(id)) << "Shift+Tab to " << id;
    }
}

TEST_F(DialogBox, ArrowsMoveWithinAGroup) {
    Behaviour b;
    b.def = FourFieldTemplate();
    ASSERT_NE(Open(b), 0u);
    struct Step {
        USHORT vk;
        USHORT to;
    };
    // Left and Right belong to the entry fields; Up and Down to the dialog.
    const Step steps[] = {{VK_DOWN, kFieldB}, {VK_DOWN, kFieldC},    {VK_DOWN, kFieldF}, {VK_DOWN, kFieldA},
                          {VK_UP, kFieldF},   {VK_LEFT, kFieldF},    {VK_TAB, DID_OK},   {VK_RIGHT, DID_CANCEL},
                          {VK_RIGHT, DID_OK}, {VK_LEFT, DID_CANCEL}, {VK_UP, DID_OK}};
    // Each step starts where the one before it ended. Down and Up wrap among the four fields
    // without touching the buttons, Left leaves the focus in kFieldF, and only Tab gets to the
    // buttons. These form a group of their own, where all arrows move and wrap: Right from
    // DID_CANCEL comes back to DID_OK.
    for (const Step& s : steps) {
        Key(s.vk);
        EXPECT_EQ(Focus(), Item(s.to)) << "key " << s.vk << " to " << s.to;
    }
}

TEST_F(DialogBox, AGroupWithoutItsOwnStartRunsThroughTheButtons) {
    Behaviour b;
    b.def = OneFieldTemplate();
    ASSERT_NE(Open(b), 0u);
    EXPECT_EQ(Focus(), Item(310));
    // Here the field and both buttons are in one group, so Down leaves the field for the buttons
    // and comes round to it again, unlike in the four-field dialog.
    const USHORT order[] = {DID_OK, DID_CANCEL, 310};
    for (USHORT id : order) {
        Key(VK_DOWN);
        EXPECT_EQ(Focus(), Item(id));
    }
}

TEST_F(DialogBox, EscAltF4AndClosingTheHostCancel) {
    enum How { Esc, AltF4, HostClose };
    // All three ways have to end alike: a DID_CANCEL command to the dialog procedure first, then
    // DID_CANCEL as the result. Each round opens a new dialog, since the one before is gone.
    for (How how : {Esc, AltF4, HostClose}) {
        Behaviour b;
        b.def = FourFieldTemplate();
        ASSERT_NE(Open(b), 0u);
        if (how == Esc) Key(VK_ESC);
        if (how == AltF4) Key(VK_F4, KC_ALT);
        if (how == HostClose) {
            ASSERT_TRUE(TestCloseHost(dialog_));
            Idle();
        }
        Seen s = Snapshot();
        ASSERT_TRUE(s.returned) << how;
        EXPECT_EQ(s.result, DID_CANCEL) << how;
        ASSERT_FALSE(s.commands.empty());
        EXPECT_EQ(s.commands.back(), DID_CANCEL) << how;
        EXPECT_TRUE(TestProgramRunning()) << "closing a dialog does not end the program";
        EXPECT_EQ(TestActiveDialog(), 0u);
    }
}

TEST_F(DialogBox, PushButtonsArePressedBySpaceEnterAndTheMouse) {
    enum How { Space, TypedSpace, Enter, KeypadEnter, Mouse };
    for (How how : {Space, TypedSpace, Enter, KeypadEnter, Mouse}) {
        Behaviour b;
        b.def = FourFieldTemplate();
        ASSERT_NE(Open(b), 0u);
        HWND ok = Item(DID_OK);
        // The keys act on the button that has the focus, so it is set first. The mouse case leaves
        // it out, because a click has to work without it.
        if (how != Mouse) {
            OnMain([&] { WinSetFocus(HWND_DESKTOP, ok); });
            Idle();
        }
        // Counted after the focus change, so only the press itself is measured. Exactly one more
        // command rules out a key that presses twice, for example once as a virtual key and once
        // as a character.
        size_t before = Snapshot().commands.size();
        switch (how) {
        case Space:
            Key(VK_SPACE);
            break;
        case TypedSpace:
            Type(" ");
            break;
        case Enter:
            Key(VK_NEWLINE);
            break;
        case KeypadEnter:
            Key(VK_ENTER);
            break;
        case Mouse:
            ClickCentre(ok);
            break;
        }
        Seen s = Snapshot();
        ASSERT_EQ(s.commands.size(), before + 1) << how;
        EXPECT_EQ(s.commands.back(), DID_OK) << how;
        EXPECT_EQ(s.commandSources.back(), CMDSRC_PUSHBUTTON) << how;
        EXPECT_TRUE(s.returned);
        EXPECT_EQ(s.result, DID_OK);
    }
}

TEST_F(DialogBox, EnterInAnEntryFieldDoesNothingWithoutADefaultButton) {
    Behaviour b;
    b.def = FourFieldTemplate();
    ASSERT_NE(Open(b), 0u);
    // The main Enter key and the one on the keypad have different key codes, so both are tried.
    Key(VK_NEWLINE);
    Key(VK_ENTER);
    Seen s = Snapshot();
    EXPECT_TRUE(s.commands.empty());
    EXPECT_FALSE(s.returned);
    EXPECT_TRUE(TestIsWindowShowing(dialog_));
}

TEST_F(DialogBox, APushButtonLooksPressedWhileHeldAndReleasingOutsideDoesNotPress) {
    Behaviour b;
    b.def = FourFieldTemplate();
    ASSERT_NE(Open(b), 0u);
    HWND cancel = Item(DID_CANCEL);
    RECTL r = ScreenRect(cancel);
    TESTPELS up, held, released;
    // The picture before the press is the reference for the pressed look, so it must be read
    // before the mouse touches the button.
    ASSERT_TRUE(TestReadWindowPels(cancel, &up));
    LONG cx = (r.xLeft + r.xRight) / 2, cy = (r.yBottom + r.yTop) / 2;
    TestMouseMove(cx, cy);
    TestMouseButton(cx, cy, TRUE);
    Idle();
    EXPECT_EQ(Focus(), cancel) << "a click gives the button the focus";
    ASSERT_TRUE(TestReadWindowPels(cancel, &held));
    EXPECT_NE(held.pels, up.pels) << "a pressed look";
    // Moved off while held: no longer pressed; released there: no command.
    TestMouseMove(r.xRight + 20, cy);
    TestMouseButton(r.xRight + 20, cy, FALSE);
    Idle();
    ASSERT_TRUE(TestReadWindowPels(cancel, &released));
    // Compared with the held picture and not with the first one: the click has given the button
    // the focus, which is drawn too, so it need not look as it did at the start.
    EXPECT_NE(released.pels, held.pels);
    EXPECT_TRUE(Snapshot().commands.empty());
    EXPECT_TRUE(TestIsWindowShowing(dialog_));
}

TEST_F(DialogBox, TheFocusedButtonShowsItsFocus) {
    Behaviour b;
    b.def = FourFieldTemplate();
    ASSERT_NE(Open(b), 0u);
    TESTPELS unfocused, focused;
    ASSERT_TRUE(TestReadWindowPels(Item(DID_OK), &unfocused));
    // Four Tabs lead from kFieldA over kFieldB, kFieldC and kFieldF to DID_OK; a new tab stop in
    // the template would change this number.
    Key(VK_TAB);
    Key(VK_TAB);
    Key(VK_TAB);
    Key(VK_TAB);
    ASSERT_EQ(Focus(), Item(DID_OK));
    ASSERT_TRUE(TestReadWindowPels(Item(DID_OK), &focused));
    EXPECT_NE(focused.pels, unfocused.pels);
}

TEST_F(DialogBox, TheOwnerIsDisabledWhileTheDialogIsOpenAndKeepsPainting) {
    EXPECT_TRUE(TestIsWindowEnabled(frame_));
    Behaviour b;
    b.def = FourFieldTemplate();
    ASSERT_NE(Open(b), 0u);
    EXPECT_FALSE(TestIsWindowEnabled(frame_));
    // Opening the dialog may already have caused paints, so only an increase after the
    // invalidation counts, and by how much is left open.
    int paints = Snapshot().clientPaints;
    OnMain([&] { WinInvalidateRect(client_, nullptr, FALSE); });
    Idle();
    EXPECT_GT(Snapshot().clientPaints, paints) << "the owner still paints";
    // Clicks on the disabled owner do not reach it or close the dialog.
    RECTL c = ScreenRect(client_), d = ScreenRect(dialog_);
    // The point lies 5 pels beyond the dialog if the client area reaches that far, otherwise 2
    // pels inside the client's near edge. With the dialog ending at 300, a client ending at 500
    // gives x = 305, while one ending at 303 gives its left edge plus 2. That fallback may lie
    // under the dialog, so the check below wants at least one coordinate beyond it.
    LONG x = d.xRight + 5 < c.xRight ? d.xRight + 5 : c.xLeft + 2;
    LONG y = d.yTop + 5 < c.yTop ? d.yTop + 5 : c.yBottom + 2;
    ASSERT_TRUE(x >= d.xRight || y >= d.yTop) << "a point of the owner outside the dialog";
    TestClickScreen(x, y);
    Idle();
    EXPECT_TRUE(TestIsWindowShowing(dialog_));
    EXPECT_EQ(Focus(), Item(kFieldA));
    Key(VK_ESC);
    EXPECT_TRUE(TestIsWindowEnabled(frame_));
    EXPECT_EQ(Focus(), client_) << "the focus goes back where it was";
}

TEST_F(DialogBox, KeysTheDialogDoesNotUseNeverReachTheOwner) {
    Behaviour b;
    b.def = FourFieldTemplate();
    ASSERT_NE(Open(b), 0u);
    Key(VK_F1);
    Key(VK_PAGEDOWN);
    EXPECT_TRUE(TestIsWindowShowing(dialog_));
    EXPECT_EQ(Focus(), Item(kFieldA));
}

TEST_F(DialogBox, UnknownCommandsDoNothingByDefault) {
    Behaviour b;
    b.def = FourFieldTemplate();
    ASSERT_NE(Open(b), 0u);
    ASSERT_TRUE(WinPostMsg(dialog_, WM_COMMAND, MPFROMSHORT(77), MPFROM2SHORT(CMDSRC_OTHER, FALSE)));
    // The command is posted, not sent, so it has been handled only once the program is idle.
    Idle();
    Seen s = Snapshot();
    ASSERT_EQ(s.commands.size(), 1u);
    EXPECT_EQ(s.commands[0], 77);
    EXPECT_FALSE(s.returned);
    EXPECT_TRUE(TestIsWindowShowing(dialog_));
}

TEST_F(DialogBox, DismissingHidesAtOnceAndReturnsAfterTheCurrentMessage) {
    // Each flag starts at the opposite of the expected value, so the test fails if the callback
    // never runs. They are atomic because the callback sets them on the program's thread and the
    // test reads them on its own.
    std::atomic<bool> visibleAfter{true}, aliveAfter{false}, returnedDuring{true};
    Behaviour b;
    b.def = FourFieldTemplate();
    b.onCommand = [&](HWND dlg, USHORT id) {
        // Returning false leaves other commands to the default handling.
        if (id != DID_OK) return false;
        // 4242 is passed so that the result can be traced to this call and not to the id of the
        // button.
        WinDismissDlg(dlg, 4242);
        visibleAfter = WinIsWindowVisible(dlg) != FALSE;
        // Reading the id back shows that the hidden window still exists at this point.
        aliveAfter = WinQueryWindowUShort(dlg, QWS_ID) == kDialogId;
        returnedDuring = Snapshot().returned;
        return true;
    };
    ASSERT_NE(Open(b), 0u);
    ClickCentre(Item(DID_OK));
    EXPECT_FALSE(visibleAfter);
    EXPECT_TRUE(aliveAfter) << "the window lives until the message is handled";
    EXPECT_FALSE(returnedDuring);
    Seen s = Snapshot();
    EXPECT_TRUE(s.returned);
    EXPECT_EQ(s.result, 4242);
    EXPECT_EQ(TestDialogItem(dialog_, DID_OK), 0u) << "destroyed by the time WinDlgBox returned";
}

TEST_F(DialogBox, DismissingDuringWmInitDlgNeverShowsTheDialog) {
    Behaviour b;
    b.def = FourFieldTemplate();
    // onInit runs while the dialog is still being opened, so the result is set before the window
    // has ever been visible.
    b.onInit = [](HWND dlg) { WinDismissDlg(dlg, 9); };
    // The return value is not asserted as in the other tests, because no dialog is open
    // afterwards; the recorded result tells what happened.
    Open(b);
    Seen s = Snapshot();
    EXPECT_TRUE(s.returned);
    EXPECT_EQ(s.result, 9);
    EXPECT_EQ(TestActiveDialog(), 0u);
    EXPECT_TRUE(TestIsWindowEnabled(frame_));
}

TEST_F(DialogBox, DismissingAnythingElseFails) {
    BOOL r = TRUE;
    // The targets are an ordinary window, the null handle and a made-up handle. The || stops at
    // the first call that succeeds, so r becomes FALSE only if all three fail; it starts as TRUE
    // to show that the lambda ran.
    OnMain([&] { r = WinDismissDlg(client_, 1) || WinDismissDlg(0, 1) || WinDismissDlg(0xDEAD0010, 1); });
    EXPECT_FALSE(r);
}

TEST_F(DialogBox, WmQuitEndsTheDialogAndThenTheProgram) {
    Behaviour b;
    b.def = FourFieldTemplate();
    ASSERT_NE(Open(b), 0u);
    // A message posted to the null handle goes into the queue of the calling thread, so this must
    // run on the program's thread and not on the test's.
    OnMain([] { WinPostMsg(NULLHANDLE, WM_QUIT, 0, 0); });
    int code = -1;
    // One WM_QUIT has to end both loops: the dialog's inner loop takes it first, and the program's
    // own loop must still see it or this wait fails.
    ASSERT_TRUE(TestWaitProgramExit(10000, &code));
    EXPECT_EQ(code, 0);
    Seen s = Snapshot();
    EXPECT_TRUE(s.returned);
    // A dialog ended by WM_QUIT was never dismissed, so it reports DID_ERROR and not a button id.
    EXPECT_EQ(s.result, static_cast<USHORT>(DID_ERROR));
}

TEST_F(DialogBox, WinDlgBoxLoadsTheTemplateById) {
    vpm::DialogTemplateDef def = FourFieldTemplate();
    SetResourceTemplate(kDialogId, def);
    Behaviour b;
    // b.def stays unset; with a resource id the template comes from the one registered under that
    // number just above.
    b.resourceId = kDialogId;
    ASSERT_NE(Open(b), 0u);
    EXPECT_EQ(TestWindowText(Item(kHeading)), "Four Fields");
    EXPECT_EQ(ScreenRect(dialog_).xLeft, duX(48));
    EXPECT_EQ(Focus(), Item(kFieldA));
    Key(VK_ESC);
    EXPECT_EQ(Snapshot().result, DID_CANCEL);
}

TEST_F(DialogBox, WinDlgBoxWithoutSuchATemplateFailsAtOnce) {
    Behaviour b;
    b.resourceId = 4711;
    Open(b);
    Seen s = Snapshot();
    EXPECT_TRUE(s.returned);
    EXPECT_EQ(s.result, static_cast<USHORT>(DID_ERROR));
    // No window was created, so the dialog procedure was never called, not even for WM_INITDLG.
    EXPECT_EQ(s.initCount, 0);
    EXPECT_EQ(TestActiveDialog(), 0u);
    EXPECT_TRUE(TestIsWindowEnabled(frame_));
}

TEST_F(DialogBox, ItemsOfUnknownClassesAreLeftOut) {
    Behaviour b;
    b.def = FourFieldTemplate();
    vpm::DialogItemDef odd = b.def.items[4];
    // With the class number at 0 the item goes by its class name, which no class has.
    odd.classNumber = 0;
    odd.className = "NoSuchClass";
    odd.id = 999;
    b.def.items.insert(b.def.items.begin() + 5, odd);
    // Item 0 is the dialog and holds the number of its children. It must grow with the list, or
    // the count would stop one item short of the end.
    b.def.items[0].children++;
    ASSERT_NE(Open(b), 0u);
    EXPECT_EQ(Item(999), 0u);
    // This field stands behind the inserted item, so finding it shows that creation went on after
    // the unknown class.
    EXPECT_NE(Item(kFieldF), 0u);
    Key(VK_TAB);
    // The item left out is no stop for Tab either.
    EXPECT_EQ(Focus(), Item(kFieldB));
}

}  // namespace
}  // namespace dlgtest
