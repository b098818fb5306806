// The control styles the parameter dialogs do not use but the classes
// offer: read-only and unreadable fields, the other static kinds, and the
// button messages.
#include <gtest/gtest.h>

#include <string>

#include "dialog_program.h"
#include "platform/window/clipboard.h"
#include "platform/window/messages.h"

namespace dlgtest {
namespace {

// Opens the shared four-field dialog with one item's style bits altered, then checks the effect
// through what the user would meet: item text, beeps, the clipboard, window pixels and the
// commands the dialog procedure recorded. Each test edits its own copy of the template before
// Open, because the style has to be in place when the controls are created. Input goes in from the
// test thread, while clipboard access and direct window messages go through OnMain; Idle lets the
// program catch up before results are read.
class ControlStyles : public DialogTest {
protected:
    // The four-field dialog with extra bits on an item's style.
    HWND OpenWithStyle(USHORT id, ULONG add, const std::string& text = "") {
        // The bits are ORed in, so the item keeps its template style. An empty text leaves the
        // template's text, and an id that matches no item opens the dialog unaltered.
        Behaviour b;
        b.def = FourFieldTemplate();
        for (vpm::DialogItemDef& d : b.def.items)
            if (d.id == id) {
                d.style |= add;
                if (!text.empty()) d.text = text;
            }
        return Open(b);
    }
    std::string clipboard() {
        std::string s;
        // OnMain waits for the lambda, so capturing the local by reference is sound and s is
        // filled before the return.
        OnMain([&] { s = vpm::ClipboardGetText(1000); });
        return s;
    }
};

TEST_F(ControlStyles, AReadOnlyFieldCanBeCopiedButNotChanged) {
    ASSERT_NE(OpenWithStyle(kFieldA, ES_READONLY, "1.5"), 0u);
    // Three edits are refused with one beep each: the typed 7, Backspace and Ctrl+X. The later
    // Ctrl+C needs no selecting first, as gaining the focus selected the whole text.
    ULONG beeps = TestBeepCount();
    Type("7");
    Key(VK_BACKSPACE);
    TestKeyChar('x', KC_CTRL);
    Idle();
    EXPECT_EQ(ItemText(kFieldA), "1.5");
    EXPECT_EQ(TestBeepCount(), beeps + 3);
    TestKeyChar('c', KC_CTRL);
    Idle();
    EXPECT_EQ(clipboard(), "1.5");
}

TEST_F(ControlStyles, AnUnreadableFieldShowsStarsAndKeepsItsTextOffTheClipboard) {
    ASSERT_NE(OpenWithStyle(kFieldA, ES_UNREADABLE, "secret"), 0u);
    // A known text goes in first, so a refused copy shows as "before" still being there.
    OnMain([] { vpm::ClipboardSetText("before"); });
    TestKeyChar('c', KC_CTRL);
    Idle();
    EXPECT_EQ(clipboard(), "before");
    EXPECT_EQ(ItemText(kFieldA), "secret");
    // Compared, without the focus, with a field of the same size that
    // holds six stars.
    Key(VK_TAB);
    TESTPELS shown, plain;
    ASSERT_TRUE(TestReadWindowPels(Item(kFieldA), &shown));
    SetItemText(kFieldF, "******");
    ASSERT_TRUE(TestReadWindowPels(Item(kFieldF), &plain));
    EXPECT_EQ(shown.pels, plain.pels);
}

TEST_F(ControlStyles, StaticKindsFillTheirWindow) {
    struct Case {
        ULONG kind;
        ULONG rgb;
    };
    const Case cases[] = {
        {SS_FGNDRECT, 0x000000}, {SS_HALFTONERECT, 0x808080}, {SS_BKGNDRECT, VPM_DIALOG_BACKGROUND_RGB}};
    for (const Case& c : cases) {
        // The label's SS_TEXT bit is replaced by the kind.
        Behaviour b;
        b.def = FourFieldTemplate();
        for (vpm::DialogItemDef& d : b.def.items)
            if (d.id == kLabelA) d.style = (d.style & ~0xFFu) | c.kind;
        ASSERT_NE(Open(b), 0u);
        TESTPELS p;
        ASSERT_TRUE(TestReadWindowPels(Item(kLabelA), &p));
        for (ULONG v : p.pels) ASSERT_EQ(v, c.rgb) << c.kind;
        // Esc ends this dialog, so the next pass opens a fresh one with the next kind.
        Key(VK_ESC);
    }
}

TEST_F(ControlStyles, AGroupBoxDrawsAnOutlineUnderItsCaption) {
    Behaviour b;
    b.def = FourFieldTemplate();
    // Clearing the low 16 bits drops the kind together with the text flags beside it; the high
    // half, with the general window bits, stays.
    for (vpm::DialogItemDef& d : b.def.items)
        if (d.id == kWrapped) d.style = (d.style & ~0xFFFFu) | SS_GROUPBOX;
    ASSERT_NE(Open(b), 0u);
    TESTPELS p;
    ASSERT_TRUE(TestReadWindowPels(Item(kWrapped), &p));
    // Rows count from the bottom, so y = 0 is the lowest one, and cy / 4 lies well below the
    // caption at the top.
    EXPECT_EQ(p.at(p.cx - 1, 1), 0x808080u) << "the right edge of the outline";
    EXPECT_EQ(p.at(p.cx / 2, 0), 0x808080u) << "the bottom edge";
    EXPECT_EQ(p.at(p.cx / 2, p.cy / 4), VPM_DIALOG_BACKGROUND_RGB) << "inside";
}

TEST_F(ControlStyles, ButtonMessages) {
    Behaviour b;
    b.def = FourFieldTemplate();
    b.onCommand = [](HWND, USHORT) { return true; };  // nothing dismisses
    ASSERT_NE(Open(b), 0u);
    HWND ok = Item(DID_OK);
    TESTPELS up, lit;
    ASSERT_TRUE(TestReadWindowPels(ok, &up));
    // Both start at the opposite of the expected answer, so a call that never ran would fail the
    // checks. BM_SETHILITE returns the previous state, here 0.
    MRESULT was = 1, now = 0;
    OnMain([&] {
        was = WinSendMsg(ok, BM_SETHILITE, TRUE, 0);
        now = WinSendMsg(ok, BM_QUERYHILITE, 0, 0);
    });
    Idle();
    EXPECT_EQ(was, 0u);
    EXPECT_EQ(now, 1u);
    ASSERT_TRUE(TestReadWindowPels(ok, &lit));
    EXPECT_NE(lit.pels, up.pels) << "drawn pressed";
    OnMain([&] { WinSendMsg(ok, BM_CLICK, 0, 0); });
    Idle();
    Seen s = Snapshot();
    // Exactly one command also shows that highlighting alone sent none.
    ASSERT_EQ(s.commands.size(), 1u);
    EXPECT_EQ(s.commands[0], DID_OK);
}

TEST_F(ControlStyles, SysCommandAndHelpButtonsSendThoseMessages) {
    Behaviour b;
    b.def = FourFieldTemplate();
    for (vpm::DialogItemDef& d : b.def.items) {
        if (d.id == DID_OK) d.style |= BS_HELP;
        // A button with the id SC_CLOSE asks the frame to close: for a
        // dialog that is cancelling it.
        if (d.id == DID_CANCEL) d.style |= BS_SYSCOMMAND, d.id = SC_CLOSE;
    }
    ASSERT_NE(Open(b), 0u);
    ClickCentre(Item(DID_OK));
    Seen s = Snapshot();
    EXPECT_EQ(s.helps, 1);
    // The help button sends WM_HELP in place of a command and leaves the dialog open for the
    // second click.
    EXPECT_TRUE(s.commands.empty());
    ClickCentre(Item(SC_CLOSE));
    s = Snapshot();
    ASSERT_EQ(s.commands.size(), 1u);
    // The recorded id is DID_CANCEL, not the button's own SC_CLOSE: the close request reaches the
    // dialog procedure as a cancel, whose default then dismisses the dialog.
    EXPECT_EQ(s.commands[0], DID_CANCEL);
    EXPECT_TRUE(s.returned);
    EXPECT_EQ(s.result, DID_CANCEL);
}

}  // namespace
}  // namespace dlgtest
