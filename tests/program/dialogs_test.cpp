// The parameter dialogs through the real menu and real input: what they
// show, what they take, and the runs they start.
#include <string>
#include <utility>
#include <vector>

#include "dialogs/paramdlg.h"
#include "draw/drawblock.h"
#include "program_fixture.h"
#include "res/vortane.h"

namespace {

// A fatal ASSERT in these helpers returns only from the helper, not from the calling test. The two
// opening helpers return a window, so they can use only EXPECT; callers therefore check the handle
// against 0 before going on.
class DialogTest : public ProgramTest {
protected:
    static void ClickCentre(const RECTL& r) { TestClickScreen((r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2); }

    // Opens the dialog of a "~Types" item by mouse and returns it.
    static HWND OpenByMouse(USHORT idm) {
        RECTL r;
        // Two clicks are needed: the first opens the pulldown, and only after the idle wait is the
        // item's own rectangle asked for. The same variable is reused, so the second query must
        // come after the first click.
        EXPECT_TRUE(TestMenuItemScreenRect(IDM_TYPES, &r));
        ClickCentre(r);
        EXPECT_TRUE(TestWaitIdle());
        EXPECT_TRUE(TestMenuItemScreenRect(idm, &r));
        ClickCentre(r);
        EXPECT_TRUE(TestWaitIdle());
        return TestActiveDialog();
    }

    // The same through the keyboard: Alt+T, arrows, Enter.
    static HWND OpenByKeyboard(USHORT idm) {
        TestKeyChar('t', KC_ALT);
        // The count follows the order of the items in the pulldown, which opens on the Duffing
        // item: 0 steps for Duffing, 1 for Henon, 2 for any other id. Reordering the menu means
        // changing this line.
        int downs = idm == IDM_DUFFING ? 0 : idm == IDM_HENON ? 1 : 2;
        for (int i = 0; i < downs; i++) TestKey(VK_DOWN);
        TestKey(VK_NEWLINE);
        EXPECT_TRUE(TestWaitIdle());
        return TestActiveDialog();
    }

    static std::string FieldText(HWND dlg, USHORT id) { return TestWindowText(TestDialogItem(dlg, id)); }

    // Replaces a field's text by typing, as a person would.
    static void TypeInto(HWND dlg, USHORT id, const char* text) {
        HWND field = TestDialogItem(dlg, id);
        ASSERT_NE(field, 0u);
        ASSERT_TRUE(TestClickWindow(field, 3, 3));
        // The click gives the field the focus but may leave the cursor inside the text, so End
        // comes before the deleting. Fourteen backspaces cover the longest text these tests meet,
        // "1.125e+005" with 10 characters; an empty new text leaves the field empty.
        TestKey(VK_END);
        for (int i = 0; i < 14; i++) TestKey(VK_BACKSPACE);
        TestType(text);
        ASSERT_TRUE(TestWaitIdle());
    }

    static void Press(HWND dlg, USHORT id) {
        HWND button = TestDialogItem(dlg, id);
        ASSERT_NE(button, 0u);
        ASSERT_TRUE(TestClickWindow(button, 4, 4));
        ASSERT_TRUE(TestWaitIdle());
    }
};

struct InitialTexts {
    USHORT idm;
    // Pairs of field id and expected text. The first pair must be the dialog's first entry field,
    // because the test also expects the focus there.
    std::vector<std::pair<USHORT, std::string>> fields;
};

}  // namespace

TEST_F(DialogTest, FirstOpeningsShowTheInitialValues) {
    const InitialTexts cases[] = {
        {IDM_DUFFING, {{IDE_DUFFING_A, "1."}, {IDE_DUFFING_B, "0.3"}, {IDE_DUFFING_C, "0."}, {IDE_DUFFING_F, "10."}}},
        {IDM_HENON, {{IDE_HENON_A, "1.4"}, {IDE_HENON_B, "0.3"}}},
        {IDM_KAM, {{IDE_KAM_A, "1.3"}}},
    };
    for (const InitialTexts& c : cases) {
        SCOPED_TRACE(c.idm);
        HWND dlg = OpenByMouse(c.idm);
        ASSERT_NE(dlg, 0u);
        EXPECT_FALSE(TestIsWindowEnabled(TestFrameWindow())) << "the main window waits for the dialog";
        for (const auto& [id, text] : c.fields) EXPECT_EQ(FieldText(dlg, id), text) << id;
        // Task switchers and title bars name it: its template has no
        // caption, so the main window's title.
        EXPECT_EQ(TestHostTitle(dlg), "Vortane");
        // The first entry field has the focus.
        EXPECT_EQ(TestFocusWindow(), TestDialogItem(dlg, c.fields.front().first));
        // The dialog has to go before the next round, since the main window is disabled while it
        // is open and its menu could not be clicked.
        Press(dlg, DID_CANCEL);
        EXPECT_EQ(TestActiveDialog(), 0u);
        EXPECT_TRUE(TestIsWindowEnabled(TestFrameWindow()));
    }
    // A run beeps once at its end, so a count of zero shows that opening and cancelling completed
    // no run.
    EXPECT_EQ(TestBeepCount(), 0u);
}

TEST_F(DialogTest, CancelAfterEditingKeepsTheOldValues) {
    HWND dlg = OpenByKeyboard(IDM_HENON);
    ASSERT_NE(dlg, 0u);
    TypeInto(dlg, IDE_HENON_A, "1.1");
    EXPECT_EQ(FieldText(dlg, IDE_HENON_A), "1.1");
    TestKey(VK_ESC);
    ASSERT_TRUE(TestWaitIdle());
    EXPECT_EQ(TestActiveDialog(), 0u);
    // The variable behind the dialog is checked as well as the text of the next opening, so an
    // edit that leaked into either one is caught.
    EXPECT_EQ(dHenonA, 1.4);

    dlg = OpenByMouse(IDM_HENON);
    ASSERT_NE(dlg, 0u);
    EXPECT_EQ(FieldText(dlg, IDE_HENON_A), "1.4");
    Press(dlg, DID_CANCEL);
    EXPECT_EQ(TestRunningThreadCount(), 0u);
}

TEST_F(DialogTest, OkStartsTheRunWithTheTypedValues) {
    bool runningAtFirstPoint = false, dialogGoneAtFirstPoint = false;
    // Registered before OK so that the first point cannot be missed. The callback writes to locals
    // of this test from the drawing thread; they are read only after the wait for the run's end.
    AtPoint(1, [&] {
        runningAtFirstPoint = !TypesMenuEnabled() && RunMenuEnabled();
        dialogGoneAtFirstPoint = TestActiveDialog() == 0;
    });
    HWND dlg = OpenByKeyboard(IDM_DUFFING);
    ASSERT_NE(dlg, 0u);
    TypeInto(dlg, IDE_DUFFING_F, "7.5");
    TypeInto(dlg, IDE_DUFFING_C, "");
    Press(dlg, DID_OK);
    ASSERT_TRUE(TestWaitIdle(TRUE));

    EXPECT_TRUE(runningAtFirstPoint);
    EXPECT_TRUE(dialogGoneAtFirstPoint);
    EXPECT_EQ(dDuffingF, 7.5);
    EXPECT_EQ(dDuffingC, 0.0) << "an empty field reads as 0";
    // Slots 0 and 1 come from the untouched fields, whose texts "1." and "0.3" are parsed on OK
    // like typed ones.
    const double expected[4] = {1.0, 0.3, 0.0, 7.5};
    for (int i = 0; i < 4; i++) EXPECT_EQ(DrawBlock.aParam[i], expected[i]) << i;
    EXPECT_EQ(TestSetPelCount(DrawBlock.hpsMemory), 10000u);
    EXPECT_EQ(TestBeepCount(), 1u);
    EXPECT_TRUE(TypesMenuEnabled());
    EXPECT_FALSE(RunMenuEnabled());
    TESTPELS picture = Picture();
    EXPECT_GT(CountPels(picture, kRed), 0u);
    EXPECT_GT(CountPels(picture, kDarkBlue), 0u);
}

// What a typed value becomes: the run takes it at full precision, the next
// opening shows its five-digit text, and OK on that unchanged text stores
// the value the text stands for.
struct ReopenCase {
    const char* name;
    USHORT idm;
    USHORT field;
    // Index into DrawBlock.aParam of the value this field supplies, such as 1 for Henon's second
    // parameter.
    int slot;
    double* current;
    const char* typed;
    double parsed;
    const char* shown;
    // Differs from parsed when the shown text lost digits: 1.2345678 is shown as 1.2346, so a
    // second OK stores 1.2346. 112500 survives, as "1.125e+005" stands for the same number.
    double afterUnchangedOk;
};

TEST_F(DialogTest, TypedValuesRunAsParsedAndComeBackAsTheirText) {
    const ReopenCase cases[] = {
        // More than five significant digits: rounded only when shown again.
        {"digits", IDM_KAM, IDE_KAM_A, 0, &dKamA, "1.2345678", 1.2345678, "1.2346", 1.2346},
        // A text longer than a field takes is shown and read back whole.
        {"long text", IDM_HENON, IDE_HENON_B, 1, &dHenonB, "112500", 112500.0, "1.125e+005", 112500.0},
    };
    for (const ReopenCase& c : cases) {
        SCOPED_TRACE(c.name);
        HWND dlg = OpenByMouse(c.idm);
        ASSERT_NE(dlg, 0u);
        TypeInto(dlg, c.field, c.typed);
        Press(dlg, DID_OK);
        ASSERT_TRUE(TestWaitIdle(TRUE));
        EXPECT_EQ(DrawBlock.aParam[c.slot], c.parsed);

        dlg = OpenByMouse(c.idm);
        ASSERT_NE(dlg, 0u);
        EXPECT_EQ(FieldText(dlg, c.field), c.shown);
        Press(dlg, DID_OK);
        ASSERT_TRUE(TestWaitIdle(TRUE));
        EXPECT_EQ(*c.current, c.afterUnchangedOk);
        EXPECT_EQ(DrawBlock.aParam[c.slot], c.afterUnchangedOk);
    }
}

TEST_F(DialogTest, FailedThreadCreationShowsTheMessageOverTheDialog) {
    HWND dlg = OpenByMouse(IDM_HENON);
    ASSERT_NE(dlg, 0u);
    TypeInto(dlg, IDE_HENON_A, "1.2");
    // Only the next creation fails, so this is set just before OK, and the second OK below can
    // start its run.
    TestFailNextThreadCreation();
    Press(dlg, DID_OK);

    HWND box = TestActiveDialog();
    ASSERT_NE(box, 0u);
    EXPECT_NE(box, dlg);
    EXPECT_TRUE(TestIsWindowShowing(dlg));
    EXPECT_FALSE(TestIsWindowEnabled(dlg)) << "the message box is modal over the dialog";
    EXPECT_EQ(TestHostTitle(box), "Thread2") << "its caption names it for the desktop";
    EXPECT_EQ(dHenonA, 1.2) << "the typed values became current";
    // The stop flag stays 0 although no thread exists, so the idle state shows in the menu and the
    // thread count, not in this flag.
    EXPECT_EQ(DrawBlock.fStop, 0);
    EXPECT_TRUE(TypesMenuEnabled());
    EXPECT_EQ(TestRunningThreadCount(), 0u);

    // Enter dismisses only the message box. The dialog beneath keeps its typed text, so the same
    // values can be tried again.
    TestKey(VK_NEWLINE);
    ASSERT_TRUE(TestWaitIdle());
    EXPECT_EQ(TestActiveDialog(), dlg);
    EXPECT_EQ(FieldText(dlg, IDE_HENON_A), "1.2");
    Press(dlg, DID_OK);
    ASSERT_TRUE(TestWaitIdle(TRUE));
    EXPECT_EQ(TestActiveDialog(), 0u);
    EXPECT_EQ(TestSetPelCount(DrawBlock.hpsMemory), 1000u);
    EXPECT_EQ(TestBeepCount(), 1u);
}

TEST_F(DialogTest, HenonAfterDuffingLeavesTheOtherSlots) {
    HWND dlg = OpenByMouse(IDM_DUFFING);
    ASSERT_NE(dlg, 0u);
    TypeInto(dlg, IDE_DUFFING_C, "0.5");
    Press(dlg, DID_OK);
    ASSERT_TRUE(TestWaitIdle(TRUE));

    dlg = OpenByMouse(IDM_HENON);
    ASSERT_NE(dlg, 0u);
    Press(dlg, DID_OK);
    ASSERT_TRUE(TestWaitIdle(TRUE));
    EXPECT_EQ(DrawBlock.aParam[0], 1.4);
    EXPECT_EQ(DrawBlock.aParam[1], 0.3);
    // Henon writes slots 0 and 1 only; 0.5 and 10.0 are left from the Duffing run.
    EXPECT_EQ(DrawBlock.aParam[2], 0.5);
    EXPECT_EQ(DrawBlock.aParam[3], 10.0);
}

TEST_F(DialogTest, ANewRunRightAfterStopWaitsForTheStoppedThread) {
    // The stopped thread's end beep takes its real time, so the new run's
    // OK arrives while it still exists.
    TestSetBeepWait(TRUE);
    // 99 is a count neither check expects, so the test fails if the inner callback is never
    // called.
    ULONG threadsAtNewFirstPoint = 99, beepsAtNewFirstPoint = 99;
    AtPoint(50, [&] {
        // The message is posted because this code runs on the drawing thread: the main thread
        // handles Stop while the run is held at point 50.
        WinPostMsg(hwndClient, WM_COMMAND, MPFROMSHORT(IDM_STOP), MPFROM2SHORT(CMDSRC_MENU, FALSE));
        ASSERT_TRUE(WaitUntil([] { return DrawBlock.fStop == 1; }));
        // The next point drawn is the new run's first.
        TestOnSetPel(DrawBlock.hpsMemory, 1, [&] {
            threadsAtNewFirstPoint = TestRunningThreadCount();
            beepsAtNewFirstPoint = TestBeepCount();
        });
    });
    HWND dlg = OpenByMouse(IDM_DUFFING);
    ASSERT_NE(dlg, 0u);
    Press(dlg, DID_OK);
    // Types is disabled during a run, so the next dialog can be opened only once Stop has been
    // handled.
    ASSERT_TRUE(WaitUntil([] { return DrawBlock.fStop == 1; }));
    dlg = OpenByKeyboard(IDM_HENON);
    ASSERT_NE(dlg, 0u);
    Press(dlg, DID_OK);
    ASSERT_TRUE(TestWaitIdle(TRUE));

    // One thread and one beep at the new run's first point mean the stopped thread had beeped and
    // gone before the new one drew.
    EXPECT_EQ(threadsAtNewFirstPoint, 1u);
    EXPECT_EQ(beepsAtNewFirstPoint, 1u);
    EXPECT_EQ(TestBeepCount(), 2u);
    EXPECT_EQ(TestSetPelCount(DrawBlock.hpsMemory), 50u + 1000u);
}
