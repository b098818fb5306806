// Entry fields in a dialog, driven by keys, typed text and the mouse.
#include "platform/window/controls/entry_field.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "dialog_program.h"
#include "platform/graphics/text.h"
#include "platform/window/clipboard.h"

namespace dlgtest {
namespace {

// The dialog as the program fills it: texts first, then the limit of 9.
class EntryField : public DialogTest {
protected:
    void OpenWith(const std::string& a, const std::string& b = "0.3") {
        Behaviour beh;
        beh.def = FourFieldTemplate();
        beh.onInit = [a, b](HWND dlg) {
            WinSetDlgItemText(dlg, kFieldA, a.c_str());
            WinSetDlgItemText(dlg, kFieldB, b.c_str());
            WinSendDlgItemMsg(dlg, kFieldA, EM_SETTEXTLIMIT, MPFROMSHORT(9), 0);
            WinSendDlgItemMsg(dlg, kFieldB, EM_SETTEXTLIMIT, MPFROMSHORT(9), 0);
        };
        ASSERT_NE(Open(beh), 0u);
        ASSERT_EQ(Focus(), Item(kFieldA));
    }
    std::string A() { return ItemText(kFieldA); }
    ULONG beeps() { return TestBeepCount(); }
    std::string clipboard() {
        std::string s;
        OnMain([&] { s = vpm::ClipboardGetText(1000); });
        return s;
    }
    void setClipboard(const std::string& utf8) {
        OnMain([&] { vpm::ClipboardSetText(utf8); });
    }
    // Window x of the caret position `n` in the field's text.
    LONG xOf(const std::string& text, int n) { return vpm::kEntryFieldMargin + vpm::text::TextWidth(text.data(), n); }
    LONG midY(HWND hwnd) {
        RECTL r = ScreenRect(hwnd);
        return (r.yTop - r.yBottom) / 2;
    }
};

TEST_F(EntryField, TheFocusSelectsTheWholeTextSoTypingReplacesIt) {
    OpenWith("1.4");
    Type("2.5");
    EXPECT_EQ(A(), "2.5");
    // Tab moves on to field B and selects its "0.3" in turn; without that the result would hold
    // more than the "7".
    Key(VK_TAB);
    Type("7");
    EXPECT_EQ(ItemText(kFieldB), "7");
}

TEST_F(EntryField, TypingStopsAtTheLimitWithABeep) {
    OpenWith("");
    // The beep count is a running total, so the tests compare it with a value taken just before
    // the input.
    ULONG before = beeps();
    // Ten characters meet a limit of nine: "1" to "9" go in, the "0" is dropped, and that one
    // refusal gives the one beep.
    Type("1234567890");
    EXPECT_EQ(A(), "123456789");
    EXPECT_EQ(beeps(), before + 1);
}

TEST_F(EntryField, ALongTextSetByTheDialogIsShownAndReadBackWhole) {
    // Both texts exceed the limit of nine: this one has twelve characters and field A's has ten.
    const std::string b = "-1.2346e+005";
    OpenWith("1.125e+005", b);
    EXPECT_EQ(A(), "1.125e+005");
    EXPECT_EQ(ItemText(kFieldB, 13), b);
    // All twelve characters are on the screen, not only the first nine.
    TESTPELS p;
    ASSERT_TRUE(TestReadWindowPels(Item(kFieldB), &p));
    // The margin is left out of the scan so that nothing drawn there counts as text. If no pel
    // differs from white, rightmost stays -1 and the check fails.
    LONG m = vpm::kEntryFieldMargin, rightmost = -1;
    for (LONG y = m; y < p.cy - m; y++)
        for (LONG x = m; x < p.cx - m; x++)
            if (p.at(x, y) != 0xFFFFFF) rightmost = std::max(rightmost, x);
    // Position 11 is the left edge of the twelfth character, so ink to the right of it belongs to
    // that character. Field B doesn't have the focus, so no caret can be mistaken for it.
    EXPECT_GT(rightmost, xOf(b, 11)) << "the last character is drawn";
    // Typing at its end is refused: the limit holds back what is added.
    Key(VK_END);
    ULONG before = beeps();
    Type("9");
    EXPECT_EQ(A(), "1.125e+005");
    EXPECT_EQ(beeps(), before + 1);
    // Replacing the selection is fine.
    Key(VK_HOME, KC_SHIFT);
    Type("3");
    EXPECT_EQ(A(), "3");
}

TEST_F(EntryField, AFieldTakes32CharactersUntilToldOtherwise) {
    OpenWith("");
    // Field C is used because OpenWith sends EM_SETTEXTLIMIT to A and B, which would hide the
    // default limit.
    HWND c = Item(kFieldC);
    ClickCentre(c);
    ASSERT_EQ(Focus(), c);
    Type(std::string(40, '7').c_str());
    EXPECT_EQ(ItemText(kFieldC), std::string(32, '7'));
}

TEST_F(EntryField, HomeEndAndTheArrowsPlaceTheCaret) {
    OpenWith("0.3");
    // With | as the caret: "0.3|" becomes "0.35|", then "-|0.35" after Home and "-". Two steps
    // right give "-0.|35", the "1" makes "-0.1|35", Left goes back to "-0.|135", and Delete
    // removes the "1" after the caret.
    Key(VK_END);
    Type("5");
    Key(VK_HOME);
    Type("-");
    Key(VK_RIGHT);
    Key(VK_RIGHT);
    Type("1");
    Key(VK_LEFT);
    Key(VK_DELETE);
    EXPECT_EQ(A(), "-0.35");
}

TEST_F(EntryField, ShiftSelectsAndBackspaceDeletesTheSelection) {
    OpenWith("1.2345");
    // Home drops the focus selection and one step right gives "1|.2345". The two shifted steps
    // select ".2", so Backspace removes both characters at once and leaves "1|345".
    Key(VK_HOME);
    Key(VK_RIGHT);
    Key(VK_RIGHT, KC_SHIFT);
    Key(VK_RIGHT, KC_SHIFT);
    Key(VK_BACKSPACE);
    EXPECT_EQ(A(), "1345");
    Key(VK_END, KC_SHIFT);
    Key(VK_DELETE);
    EXPECT_EQ(A(), "1");
    Key(VK_BACKSPACE);
    // The first Backspace empties the field; this one finds nothing to delete and must leave it
    // empty.
    Key(VK_BACKSPACE);
    EXPECT_EQ(A(), "");
}

TEST_F(EntryField, DraggingTheMouseSelects) {
    const std::string text = "123456";
    OpenWith(text);
    HWND field = Item(kFieldA);
    LONG y = midY(field);
    RECTL r = ScreenRect(field);
    // From the middle of "2"'s left half to the middle of "5"'s right half.
    LONG x0 = xOf(text, 1) + 1, x1 = xOf(text, 5) - 1;
    // The mouse calls take screen coordinates, hence the window's corner is added. The second move
    // comes while the button is down, which makes it a drag.
    TestMouseMove(r.xLeft + x0, r.yBottom + y);
    TestMouseButton(r.xLeft + x0, r.yBottom + y, TRUE);
    TestMouseMove(r.xLeft + x1, r.yBottom + y);
    TestMouseButton(r.xLeft + x1, r.yBottom + y, FALSE);
    Idle();
    Type("x");
    EXPECT_EQ(A(), "1x6");
}

TEST_F(EntryField, AClickPutsTheCaretWhereItLands) {
    const std::string text = "123456";
    // The text goes into field B, which lacks the focus, so the click has to move the focus and
    // place the caret at once. Had the focus selected everything, the "-" would have replaced all
    // six digits.
    OpenWith("0", text);
    HWND field = Item(kFieldB);
    Click(field, xOf(text, 3) + 1, midY(field));
    EXPECT_EQ(Focus(), field);
    Type("-");
    EXPECT_EQ(ItemText(kFieldB), "123-456") << "a click does not select the whole text";
}

TEST_F(EntryField, CutCopyAndPasteThroughTheClipboard) {
    OpenWith("1.5e+003");
    // Ctrl+C copies the selection (the whole text, from the focus).
    TestKeyChar('c', KC_CTRL);
    Idle();
    EXPECT_EQ(clipboard(), "1.5e+003");
    // Ctrl+X cuts, Ctrl+V pastes.
    Key(VK_HOME);
    Key(VK_RIGHT, KC_SHIFT);
    Key(VK_RIGHT, KC_SHIFT);
    TestKeyChar('x', KC_CTRL);
    Idle();
    EXPECT_EQ(clipboard(), "1.");
    EXPECT_EQ(A(), "5e+003");
    Key(VK_END);
    TestKeyChar('v', KC_CTRL);
    Idle();
    EXPECT_EQ(A(), "5e+0031.");
    // The other keys: Ctrl+Ins copies, Shift+Del cuts, Shift+Ins pastes.
    Key(VK_HOME, KC_SHIFT);
    Key(VK_INSERT, KC_CTRL);
    EXPECT_EQ(clipboard(), "5e+0031.");
    // End collapses the selection that the copy left in place; two shifted steps left then select
    // the trailing "1.". Cutting it and pasting it at the front restores the opening text.
    Key(VK_END);
    Key(VK_LEFT, KC_SHIFT);
    Key(VK_LEFT, KC_SHIFT);
    Key(VK_DELETE, KC_SHIFT);
    EXPECT_EQ(clipboard(), "1.");
    EXPECT_EQ(A(), "5e+003");
    Key(VK_HOME);
    Key(VK_INSERT, KC_SHIFT);
    EXPECT_EQ(A(), "1.5e+003");
}

// As in every X11 text field: what the user selects becomes the primary
// selection (the focus's own select-all does not), and the middle button
// pastes it where the pointer is.
TEST_F(EntryField, SelectingOwnsThePrimarySelectionAndTheMiddleButtonPastesIt) {
    auto primary = [this] {
        std::string t;
        OnMain([&] { t = vpm::PrimarySelectionGetText(64); });
        return t;
    };
    OnMain([] { vpm::PrimarySelectionSetText("elsewhere"); });
    setClipboard("kept");
    OpenWith("1.5e+003", "123456");
    EXPECT_EQ(primary(), "elsewhere") << "the focus's selection is not the user's";
    Key(VK_HOME);
    Key(VK_RIGHT, KC_SHIFT);
    Key(VK_RIGHT, KC_SHIFT);
    EXPECT_EQ(primary(), "1.");
    EXPECT_EQ(clipboard(), "kept") << "selecting alone leaves the clipboard";

    HWND field = Item(kFieldB);
    LONG sx = 0, sy = 0;
    ASSERT_TRUE(TestWindowToScreen(field, xOf("123456", 3) + 1, midY(field), &sx, &sy));
    TestMiddleClickScreen(sx, sy);
    Idle();
    EXPECT_EQ(ItemText(kFieldB), "1231.456");
    EXPECT_EQ(Focus(), field);
    EXPECT_EQ(A(), "1.5e+003") << "the source keeps its text";
}

TEST_F(EntryField, TheClipboardCarriesCodePage850AsUtf8) {
    OpenWith("\x7F\x9F");
    TestKeyChar('c', KC_CTRL);
    Idle();
    EXPECT_EQ(clipboard(), "\xE2\x8C\x82\xC6\x92");  // U+2302, U+0192
    setClipboard("\xC3\xA9\xC6\x92");                // é, ƒ
    // The copied text is still selected, so without End the paste would replace the first two
    // bytes instead of following them.
    Key(VK_END);
    TestKeyChar('v', KC_CTRL);
    Idle();
    EXPECT_EQ(A(), "\x7F\x9F\x82\x9F");
}

TEST_F(EntryField, APasteTheCodePageCannotHoldIsRefusedWithABeep) {
    OpenWith("12");
    Key(VK_END);
    // The "3" alone would fit the code page and the limit, yet it isn't inserted either: a paste
    // is refused as a whole when one of its characters can't be converted.
    setClipboard("3\xE2\x82\xAC");  // "3€"
    ULONG before = beeps();
    TestKeyChar('v', KC_CTRL);
    Idle();
    EXPECT_EQ(A(), "12");
    EXPECT_EQ(beeps(), before + 1);
}

TEST_F(EntryField, APasteStopsAtTheLimitWithABeep) {
    OpenWith("12345");
    Key(VK_END);
    // Five characters are there and eight are pasted. The first four, "6789", fill the field to
    // nine and "0123" is dropped, with one beep for the whole paste.
    setClipboard("67890123");
    ULONG before = beeps();
    TestKeyChar('v', KC_CTRL);
    Idle();
    EXPECT_EQ(A(), "123456789");
    EXPECT_EQ(beeps(), before + 1);
}

// However much is offered, a paste takes the first characters that fit:
// only their start is read, and where that ends inside a character (of
// three bytes here) the paste is not taken for a malformed text.
TEST_F(EntryField, AHugePasteTakesTheFirstCharactersThatFit) {
    OpenWith("12");
    Key(VK_END);
    std::string huge;
    for (int i = 0; i < (1 << 20) / 3; ++i) huge += "\xE2\x94\x80";  // U+2500, code page 850's 0xC4
    setClipboard(huge);
    ULONG before = beeps();
    TestKeyChar('v', KC_CTRL);
    Idle();
    EXPECT_EQ(A(), "12" + std::string(7, '\xC4'));
    EXPECT_EQ(beeps(), before + 1) << "cut short at the limit";
}

TEST_F(EntryField, TypedCharactersOutsideCodePage850AreRefusedWithABeep) {
    OpenWith("");
    ULONG before = beeps();
    // The literal is split because "2" is a hex digit and would otherwise be read as part of the
    // \xAC escape. Unlike a paste, typing is judged by the character: the "1" and "2" go in and
    // the euro sign is refused.
    Type(
        "1\xE2\x82\xAC"
        "2");  // "1€2"
    EXPECT_EQ(A(), "12");
    EXPECT_EQ(beeps(), before + 1);
    Type("\xC3\xA9");  // é is in the code page
    EXPECT_EQ(A(), "12\x82");
}

TEST_F(EntryField, WinQueryDlgItemTextCutsToTheBuffer) {
    const std::string text = "-1.2346e+005";
    OpenWith(text);
    // The text has twelve characters: size 13 just holds it with its zero, 12 loses the last
    // character, and 1 has room for the zero alone.
    for (SHORT size : {1, 2, 5, 10, 12, 13, 100}) {
        size_t expect = std::min(text.size(), static_cast<size_t>(size - 1));
        std::string got;
        bool terminated = false;
        OnMain([&] {
            // Four extra bytes filled with '#' follow the stated size, so a write just past it
            // shows up as a changed b[size].
            std::vector<char> b(static_cast<size_t>(size) + 4, '#');
            USHORT n = WinQueryDlgItemText(dialog_, kFieldA, size, b.data());
            got.assign(b.data(), n);
            terminated = b[n] == 0 && b[static_cast<size_t>(size)] == '#';
        });
        EXPECT_EQ(got, text.substr(0, expect)) << "buffer " << size;
        EXPECT_TRUE(terminated) << "buffer " << size;
    }
}

TEST_F(EntryField, DlgItemCallsWithBadArgumentsDoNothing) {
    OpenWith("1.4");
    OnMain([&] {
        char b[4] = {'#', '#', '#', '#'};
        // With size 0 there is no room even for the terminating zero, so the buffer stays
        // untouched. For an unknown id with room to write, the call below stores an empty string.
        EXPECT_EQ(WinQueryDlgItemText(dialog_, kFieldA, 0, b), 0);
        EXPECT_EQ(b[0], '#');
        EXPECT_EQ(WinQueryDlgItemText(dialog_, 4711, 4, b), 0);
        EXPECT_EQ(b[0], 0);
        EXPECT_EQ(WinQueryDlgItemText(dialog_, kFieldA, 4, nullptr), 0);
        EXPECT_FALSE(WinSetDlgItemText(dialog_, 4711, "x"));
        EXPECT_EQ(WinSendDlgItemMsg(dialog_, 4711, EM_SETTEXTLIMIT, 3, 0), 0u);
        EXPECT_EQ(WinSendDlgItemMsg(0, kFieldA, EM_SETTEXTLIMIT, 3, 0), 0u);
    });
    EXPECT_EQ(A(), "1.4");
}

TEST_F(EntryField, SelectionMessages) {
    OpenWith("abcdef");
    OnMain([&] {
        HWND f = WinWindowFromID(dialog_, kFieldA);
        // The reply packs two positions: the start in the low 16 bits and the end, which is
        // exclusive, in the high 16 bits.
        MRESULT sel = WinSendMsg(f, EM_QUERYSEL, 0, 0);
        EXPECT_EQ(SHORT1FROMMR(sel), 0);
        EXPECT_EQ(sel >> 16, 6u) << "the focus selected everything";
        WinSendMsg(f, EM_SETSEL, MPFROM2SHORT(1, 3), 0);
        sel = WinSendMsg(f, EM_QUERYSEL, 0, 0);
        EXPECT_EQ(SHORT1FROMMR(sel), 1);
        EXPECT_EQ(sel >> 16, 3u);
        // The query also resets the flag, so a second one straight after it answers false.
        EXPECT_TRUE(WinSendMsg(f, EM_QUERYCHANGED, 0, 0)) << "the dialog set its text";
        EXPECT_FALSE(WinSendMsg(f, EM_QUERYCHANGED, 0, 0));
        // EM_CLEAR deletes the selected "bc" (positions 1 to 3) and counts as a change, so the
        // flag is set again.
        WinSendMsg(f, EM_CLEAR, 0, 0);
        EXPECT_TRUE(WinSendMsg(f, EM_QUERYCHANGED, 0, 0));
    });
    EXPECT_EQ(A(), "adef");
}

TEST_F(EntryField, TheFocusedFieldShowsASteadyCaret) {
    OpenWith("0.3");
    // End removes the selection and puts the caret behind the third character, which is the column
    // xOf("0.3", 3) names below.
    Key(VK_END);
    HWND field = Item(kFieldA);
    TESTPELS shown, again;
    ASSERT_TRUE(TestReadWindowPels(field, &shown));
    // Nothing changes while the program sits idle: no blinking.
    Idle();
    ASSERT_TRUE(TestReadWindowPels(field, &again));
    EXPECT_EQ(shown.pels, again.pels);
    // The caret: a column of text colour right after the text.
    LONG cx = xOf("0.3", 3);
    LONG m = vpm::kEntryFieldMargin;
    int dark = 0;
    for (LONG y = m; y < shown.cy - m; y++) dark += shown.at(cx, y) == 0x000000;
    // The column must be dark over the height inside the margins, with one row of slack.
    EXPECT_GE(dark, shown.cy - 2 * m - 1);
    // The field without the focus has none there.
    Key(VK_TAB);
    ASSERT_TRUE(TestReadWindowPels(field, &again));
    dark = 0;
    for (LONG y = m; y < again.cy - m; y++) dark += again.at(cx, y) == 0x000000;
    EXPECT_EQ(dark, 0);
}

TEST_F(EntryField, ATextWiderThanTheFieldScrollsToKeepTheCaretInSight) {
    OpenWith("0");
    // The limit of nine from OpenWith has to be raised first, or the thirty digits would be cut
    // short.
    OnMain([&] { WinSendDlgItemMsg(dialog_, kFieldA, EM_SETTEXTLIMIT, MPFROMSHORT(40), 0); });
    const std::string wide(30, '8');
    Key(VK_BACKSPACE);
    Type(wide.c_str());
    EXPECT_EQ(A(), wide) << "kept whole although it does not fit";
    HWND field = Item(kFieldA);
    TESTPELS atEnd, atStart;
    ASSERT_TRUE(TestReadWindowPels(field, &atEnd));
    Key(VK_HOME);
    ASSERT_TRUE(TestReadWindowPels(field, &atStart));
    EXPECT_NE(atEnd.pels, atStart.pels) << "the view moved with the caret";
    LONG m = vpm::kEntryFieldMargin;
    // At the end the caret stands inside the field, near its right edge.
    int dark = 0;
    for (LONG x = atEnd.cx - m - 3; x < atEnd.cx - m; x++)
        for (LONG y = m; y < atEnd.cy - m; y++) dark += atEnd.at(x, y) == 0x000000;
    EXPECT_GE(dark, atEnd.cy - 2 * m - 1);
}

TEST_F(EntryField, ArrowKeysTheFieldUsesDoNotMoveTheFocus) {
    OpenWith("12");
    Key(VK_LEFT);
    Key(VK_RIGHT);
    EXPECT_EQ(Focus(), Item(kFieldA));
    // A one-line field has no use for Down, so the key reaches the dialog, which moves the focus
    // to the next field.
    Key(VK_DOWN);
    EXPECT_EQ(Focus(), Item(kFieldB));
}

}  // namespace
}  // namespace dlgtest
