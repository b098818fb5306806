// The entry field's editing rules, apart from any window.
#include "platform/window/controls/entry_field_model.h"

#include <gtest/gtest.h>

#include <string>

using vpm::EntryFieldModel;
using Insert = EntryFieldModel::Insert;

namespace {

// The text goes in before the limit, so it may be longer than the limit. setText leaves the caret
// at 0, which is why tests that type at the end call moveEnd first.
EntryFieldModel withText(const std::string& text, int limit) {
    EntryFieldModel m;
    m.setText(text);
    m.setLimit(limit);
    return m;
}

TEST(EntryFieldModel, StartsEmptyWithTheUsualLimit) {
    EntryFieldModel m;
    EXPECT_EQ(m.text(), "");
    EXPECT_EQ(m.limit(), 32);
    EXPECT_EQ(m.caret(), 0);
    EXPECT_FALSE(m.hasSelection());
}

TEST(EntryFieldModel, TypingStopsAtTheLimit) {
    EntryFieldModel m = withText("", 9);
    const std::string typed = "1234567890";
    for (size_t i = 0; i < typed.size(); i++) {
        Insert r = m.insert(typed.substr(i, 1));
        // Characters 0 to 8 fill the nine places; the tenth is refused and leaves text and caret
        // alone.
        EXPECT_EQ(r, i < 9 ? Insert::Whole : Insert::Refused) << "character " << i;
    }
    EXPECT_EQ(m.text(), "123456789");
    EXPECT_EQ(m.caret(), 9);
}

TEST(EntryFieldModel, ALongerTextSetFromOutsideIsKeptWhole) {
    EntryFieldModel m;
    // Ten characters against a limit of 9: the limit holds back typing but does not shorten what
    // is already there.
    m.setText("1.125e+005");
    m.setLimit(9);
    EXPECT_EQ(m.text(), "1.125e+005");
    m.moveEnd(false);
    EXPECT_EQ(m.insert("1"), Insert::Refused);
    EXPECT_EQ(m.text(), "1.125e+005");
    // Deleting down to the limit still leaves no room; one more makes room.
    ASSERT_TRUE(m.backspace());
    // One backspace leaves nine characters, which is exactly full. The second leaves eight, and
    // the 7 then fits as the ninth.
    EXPECT_EQ(m.insert("7"), Insert::Refused);
    ASSERT_TRUE(m.backspace());
    EXPECT_EQ(m.insert("7"), Insert::Whole);
    EXPECT_EQ(m.text(), "1.125e+07");
}

TEST(EntryFieldModel, TypingOverASelectionCountsOnlyWhatStays) {
    EntryFieldModel m = withText("-1.2346e+005", 9);
    // The twelve characters exceed the limit, but all are selected and about to go, so the sum
    // checked is 0 + 1 and the 5 fits.
    m.selectAll();
    EXPECT_EQ(m.insert("5"), Insert::Whole);
    EXPECT_EQ(m.text(), "5");
    EXPECT_EQ(m.caret(), 1);
    EXPECT_FALSE(m.hasSelection());
}

TEST(EntryFieldModel, APasteIsCutToTheRoomLeft) {
    EntryFieldModel m = withText("ab", 5);
    m.moveEnd(false);
    // Room is 5 - 2 = 3, so "cde" goes in, "fg" is dropped, and the caret ends after the part that
    // was taken.
    EXPECT_EQ(m.insert("cdefg"), Insert::Partial);
    EXPECT_EQ(m.text(), "abcde");
    EXPECT_EQ(m.caret(), 5);
}

TEST(EntryFieldModel, InsertGoesAtTheCaret) {
    EntryFieldModel m = withText("ac", 32);
    m.moveTo(1, false);
    EXPECT_EQ(m.insert("b"), Insert::Whole);
    EXPECT_EQ(m.text(), "abc");
    EXPECT_EQ(m.caret(), 2);
}

TEST(EntryFieldModel, NothingToInsertChangesNothing) {
    EntryFieldModel m = withText("abc", 3);
    m.selectAll();
    // An empty insert counts as complete and does not delete the selection, so pasting nothing
    // cannot wipe the field.
    EXPECT_EQ(m.insert(""), Insert::Whole);
    EXPECT_EQ(m.text(), "abc");
    EXPECT_TRUE(m.hasSelection());
}

TEST(EntryFieldModel, ANegativeLimitTakesNothing) {
    EntryFieldModel m = withText("x", -4);
    // -4 is raised to 0. The existing "x" stays, but nothing can be added.
    EXPECT_EQ(m.limit(), 0);
    EXPECT_EQ(m.insert("y"), Insert::Refused);
    EXPECT_EQ(m.text(), "x");
}

// Caret moves from a caret at 2 in "hello" with the anchor at `anchor`.
struct MoveCase {
    const char* name;
    int anchor;
    // A plain function pointer, so the lambdas in the table cannot capture anything and get the
    // model as their argument.
    void (*move)(EntryFieldModel&);
    int caret, expectAnchor;
};

TEST(EntryFieldModel, CaretMoves) {
    const MoveCase cases[] = {
        {"left", 2, [](EntryFieldModel& m) { m.moveLeft(false); }, 1, 1},
        {"right", 2, [](EntryFieldModel& m) { m.moveRight(false); }, 3, 3},
        {"home", 2, [](EntryFieldModel& m) { m.moveHome(false); }, 0, 0},
        {"end", 2, [](EntryFieldModel& m) { m.moveEnd(false); }, 5, 5},
        {"shift+left", 2, [](EntryFieldModel& m) { m.moveLeft(true); }, 1, 2},
        {"shift+right", 2, [](EntryFieldModel& m) { m.moveRight(true); }, 3, 2},
        {"shift+home", 2, [](EntryFieldModel& m) { m.moveHome(true); }, 0, 2},
        {"shift+end", 2, [](EntryFieldModel& m) { m.moveEnd(true); }, 5, 2},
        // Without Shift, Left and Right end a selection at its own end.
        {"left on selection", 4, [](EntryFieldModel& m) { m.moveLeft(false); }, 2, 2},
        {"right on selection", 0, [](EntryFieldModel& m) { m.moveRight(false); }, 2, 2},
        {"shift+end on selection", 0, [](EntryFieldModel& m) { m.moveEnd(true); }, 5, 0},
        {"home on selection", 4, [](EntryFieldModel& m) { m.moveHome(false); }, 0, 0},
    };
    for (const MoveCase& c : cases) {
        EntryFieldModel m = withText("hello", 32);
        // The anchor comes first, the caret second. With anchor 4 the selection covers 2 to 4, and
        // Left without Shift goes to its start, 2, not one further to 1; with anchor 0, Right
        // likewise stops at its end, 2, not 3.
        m.select(c.anchor, 2);
        c.move(m);
        EXPECT_EQ(m.caret(), c.caret) << c.name;
        EXPECT_EQ(m.anchor(), c.expectAnchor) << c.name;
        EXPECT_EQ(m.text(), "hello") << c.name;
    }
}

TEST(EntryFieldModel, MovesStopAtTheEnds) {
    EntryFieldModel m = withText("ab", 32);
    // The caret is already at 0 here, so the move has nowhere to go and leaves it there.
    m.moveLeft(false);
    EXPECT_EQ(m.caret(), 0);
    m.moveEnd(false);
    m.moveRight(false);
    EXPECT_EQ(m.caret(), 2);
}

TEST(EntryFieldModel, ShiftSelectionThenBackspaceDeletesTheSelection) {
    EntryFieldModel m = withText("hello", 32);
    m.moveEnd(false);
    m.moveLeft(true);
    // Shift keeps the anchor at 5 while the caret walks to 3. One backspace then removes both
    // characters and leaves the caret where the selection began.
    m.moveLeft(true);
    EXPECT_EQ(m.selectedText(), "lo");
    ASSERT_TRUE(m.backspace());
    EXPECT_EQ(m.text(), "hel");
    EXPECT_EQ(m.caret(), 3);
    EXPECT_FALSE(m.hasSelection());
}

TEST(EntryFieldModel, DeleteKeys) {
    EntryFieldModel m = withText("abc", 32);
    // The result tells whether anything was deleted; at position 0 there is nothing to the left.
    EXPECT_FALSE(m.backspace()) << "nothing before the caret";
    EXPECT_TRUE(m.deleteForward());
    EXPECT_EQ(m.text(), "bc");
    m.moveEnd(false);
    EXPECT_FALSE(m.deleteForward()) << "nothing after the caret";
    EXPECT_TRUE(m.backspace());
    EXPECT_EQ(m.text(), "b");
    // Without a selection this deletes nothing, unlike the two keys, which fall back to a single
    // character.
    EXPECT_FALSE(m.deleteSelection());
    m.selectAll();
    // A selection takes precedence over the character after the caret, so the key clears the whole
    // text.
    EXPECT_TRUE(m.deleteForward());
    EXPECT_EQ(m.text(), "");
}

TEST(EntryFieldModel, SelectionIsClampedAndOrdered) {
    EntryFieldModel m = withText("abcdef", 32);
    // 50 is cut to the length, 6, and -3 to 0. The caret now lies before the anchor, yet start and
    // end come back in rising order.
    m.select(50, -3);
    EXPECT_EQ(m.anchor(), 6);
    EXPECT_EQ(m.caret(), 0);
    EXPECT_EQ(m.selectionStart(), 0);
    EXPECT_EQ(m.selectionEnd(), 6);
    EXPECT_EQ(m.selectedText(), "abcdef");
    m.select(4, 1);
    // Positions lie between characters: 1 to 4 covers the characters at indexes 1, 2 and 3.
    EXPECT_EQ(m.selectedText(), "bcd");
}

TEST(EntryFieldModel, SettingATextForgetsCaretAndSelection) {
    EntryFieldModel m = withText("abcdef", 32);
    m.select(1, 4);
    m.setText("xy");
    // Positions in the old text mean nothing in the new one: 4 would lie beyond the end of "xy".
    EXPECT_EQ(m.caret(), 0);
    EXPECT_FALSE(m.hasSelection());
}

TEST(EntryFieldModel, HoldsAnyByte) {
    EntryFieldModel m;
    // Each byte is one character to the model; 0x9F and 0xFF on their own are not valid UTF-8 and
    // must still pass unchanged.
    std::string bytes = {'\x7F', '\x9F', '\xFF'};
    EXPECT_EQ(m.insert(bytes), Insert::Whole);
    EXPECT_EQ(m.text(), bytes);
}

}  // namespace
