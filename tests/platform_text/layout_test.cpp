// Layout with the built-in boxes: every character the same advance, so the
// expected positions follow from the rules alone.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/graphics/text_font.h"
#include "platform/graphics/text_layout.h"
#include "platform/win.h"

namespace {

using vpm::text::TextLayout;

// Every box has the same advance, so tests can write widths as a number of characters times adv()
// and heights as multiples of line(). The tests call the layout with this font directly and do not
// depend on installed faces.
class Layout : public testing::Test {
protected:
    std::unique_ptr<vpm::text::Font> boxes_ = vpm::text::BuiltInBoxFont();
    int adv() const { return boxes_->metrics.avgCharWidth; }
    int line() const { return boxes_->metrics.lineHeight; }

    // The length comes from the string itself, not from a terminator. Width and height are 64-bit,
    // in pels.
    TextLayout Lay(const std::string& text, int64_t width, int64_t height, unsigned flags) const {
        return vpm::text::LayOutText(*boxes_, reinterpret_cast<const unsigned char*>(text.data()),
                                     static_cast<int>(text.size()), width, height, flags);
    }
    // A line is the half-open range begin to end in chars, which holds the characters left after
    // markers are taken out, so these are not offsets into the source text. at() throws for a
    // missing line instead of reading past the vector.
    static std::string Shown(const TextLayout& l, size_t lineIndex) {
        std::string out;
        const vpm::text::TextLine& ln = l.lines.at(lineIndex);
        for (size_t i = ln.begin; i < ln.end; ++i) out += static_cast<char>(l.chars[i].byte);
        return out;
    }
    // Goes through all characters of the layout rather than one line, so a stray underline
    // anywhere shows up in the result.
    static std::string Underlined(const TextLayout& l) {
        std::string out;
        for (const auto& c : l.chars) {
            if (c.underline) out += static_cast<char>(c.byte);
        }
        return out;
    }
};

}  // namespace

TEST_F(Layout, MnemonicMarkers) {
    struct Case {
        const char* text;
        unsigned flags;
        const char* shown;
        const char* underlined;
    };
    // With the flag, a marker vanishes and underlines the next character, a doubled marker becomes
    // one plain character, and a marker at the end is dropped. Without the flag it is ordinary
    // text.
    const Case cases[] = {
        {"~Types", DT_MNEMONIC, "Types", "T"},
        {"S~top", DT_MNEMONIC, "Stop", "t"},
        {"~Types", 0, "~Types", ""},
        {"a~~b", DT_MNEMONIC, "a~b", ""},
        {"end~", DT_MNEMONIC, "end", ""},
        {"~", DT_MNEMONIC, "", ""},
        {"~a~b", DT_MNEMONIC, "ab", "ab"},
        {"~\x9F", DT_MNEMONIC, "\x9F", "\x9F"},
    };
    for (const Case& c : cases) {
        const TextLayout l = Lay(c.text, 1000, line(), c.flags);
        ASSERT_EQ(l.lines.size(), 1u) << c.text;
        EXPECT_EQ(Shown(l, 0), c.shown) << c.text;
        EXPECT_EQ(Underlined(l), c.underlined) << c.text;
        // Removed markers take up no width: "S~top" measures four cells, not five.
        EXPECT_EQ(l.lines[0].width, static_cast<int64_t>(std::strlen(c.shown)) * adv()) << c.text;
        // Counts source bytes, markers included, so "~Types" shows 5 characters but consumes 6.
        EXPECT_EQ(l.consumed, static_cast<int>(std::strlen(c.text))) << c.text;
    }
}

TEST_F(Layout, AlignmentInTheRectangle) {
    const int64_t w = 100, h = 40;
    const int64_t textW = 3 * adv();
    struct Case {
        unsigned flags;
        int64_t x;
        int64_t top;
    };
    // With an advance of 7 the text is 21 wide, so centring gives (100 - 21) / 2 = 39 and right
    // alignment 79. The halves are rounded by integer division, which the layout has to match.
    const Case cases[] = {
        {DT_LEFT | DT_TOP, 0, 0},
        {DT_CENTER, (w - textW) / 2, 0},
        {DT_RIGHT, w - textW, 0},
        {DT_VCENTER, 0, (h - line()) / 2},
        {DT_BOTTOM, 0, h - line()},
        {DT_CENTER | DT_VCENTER, (w - textW) / 2, (h - line()) / 2},
        {DT_RIGHT | DT_BOTTOM, w - textW, h - line()},
    };
    for (const Case& c : cases) {
        const TextLayout l = Lay("abc", w, h, c.flags);
        ASSERT_EQ(l.lines.size(), 1u);
        EXPECT_EQ(l.lines[0].x, c.x) << std::hex << c.flags;
        EXPECT_EQ(l.lines[0].top, c.top) << std::hex << c.flags;
        // With one line, the bounding box of the layout must be exactly that line's extent.
        EXPECT_EQ(l.x0, c.x);
        EXPECT_EQ(l.x1, c.x + textW);
        EXPECT_EQ(l.y0, c.top);
        EXPECT_EQ(l.y1, c.top + line());
    }
}

TEST_F(Layout, TooWideTextCentresOverBothEdges) {
    const TextLayout l = Lay("abcdef", 2 * adv(), line(), DT_CENTER);
    // Six cells in a field of two leave (2 - 6) / 2 = -2 cells, so the start is not clamped to the
    // left edge and the text ends at -2 + 6 = 4.
    EXPECT_EQ(l.lines[0].x, -2 * adv());
    EXPECT_EQ(l.x1, 4 * adv());
}

TEST_F(Layout, WordBreakFillsLinesWithWholeWords) {
    // "aaa bbb" is exactly 7 cells wide.
    const TextLayout l = Lay("aaa bbb ccc", 7 * adv(), 3 * line(), DT_WORDBREAK);
    // The limit is inclusive: a line exactly as wide as the field does not wrap.
    ASSERT_EQ(l.lines.size(), 2u);
    EXPECT_EQ(Shown(l, 0), "aaa bbb");
    EXPECT_EQ(Shown(l, 1), "ccc");
    EXPECT_EQ(l.lines[0].width, 7 * adv());
    EXPECT_EQ(l.lines[1].top, line());
    // The blank at the break appears on neither line but still counts: 7 + 1 + 3 = 11.
    EXPECT_EQ(l.consumed, 11);
}

TEST_F(Layout, WordBreakDropsTheBlanksAtTheBreak) {
    const TextLayout l = Lay("aa      bb", 4 * adv(), 2 * line(), DT_WORDBREAK | DT_CENTER);
    ASSERT_EQ(l.lines.size(), 2u);
    EXPECT_EQ(Shown(l, 0), "aa");
    EXPECT_EQ(Shown(l, 1), "bb");
    // Two visible cells in a field of four leave (4 - 2) / 2 = 1 cell on the left. If any of the
    // six blanks counted towards the width, the line would start further left.
    EXPECT_EQ(l.lines[0].x, adv());  // centred without the blanks
}

TEST_F(Layout, WordBreakStopsWhereTheHeightEnds) {
    const TextLayout l = Lay("one two six ten", 3 * adv(), 2 * line() + line() / 2, DT_WORDBREAK);
    // The height holds two and a half lines, and a third line that would fit only in part is not
    // started.
    ASSERT_EQ(l.lines.size(), 2u);
    EXPECT_EQ(Shown(l, 1), "two");
    // The blank after "two" is consumed with its line, so offset 8 is where "six" begins.
    EXPECT_EQ(l.consumed, 8);  // "one two " : the rest is not drawn
}

TEST_F(Layout, WordBreakAlwaysKeepsOneLine) {
    // The height is less than one line, yet the first line is still laid out; only later lines
    // depend on the room left.
    const TextLayout l = Lay("one two", 3 * adv(), 1, DT_WORDBREAK);
    ASSERT_EQ(l.lines.size(), 1u);
    EXPECT_EQ(Shown(l, 0), "one");
    EXPECT_EQ(l.consumed, 4);
}

TEST_F(Layout, WordWiderThanTheLineBreaksAtTheEdge) {
    const TextLayout l = Lay("abcdefg hi", 3 * adv(), 10 * line(), DT_WORDBREAK);
    // The seven-letter word is cut into 3, 3 and 1. The rest does not join "hi", because "g hi"
    // needs four cells and the line has three.
    ASSERT_EQ(l.lines.size(), 4u);
    EXPECT_EQ(Shown(l, 0), "abc");
    EXPECT_EQ(Shown(l, 1), "def");
    EXPECT_EQ(Shown(l, 2), "g");
    EXPECT_EQ(Shown(l, 3), "hi");
    EXPECT_EQ(l.consumed, 10);
}

TEST_F(Layout, ZeroWidthStillMakesProgress) {
    const TextLayout l = Lay("abc", 0, 10 * line(), DT_WORDBREAK);
    ASSERT_EQ(l.lines.size(), 3u);
    // A line takes at least one character even when none fits. Without that rule, breaking at zero
    // width would never advance through the text.
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(l.lines[i].end - l.lines[i].begin, 1u);
    EXPECT_EQ(l.consumed, 3);
}

TEST_F(Layout, LineEnds) {
    struct Case {
        const char* text;
        unsigned flags;
        std::vector<std::string> lines;
        int consumed;
    };
    // A carriage return followed by a line feed is one line end, either alone also ends a line,
    // and a final line end opens no empty line after it. Without DT_WORDBREAK the layout stops
    // after the first line end but still consumes it, hence 3 and 4. Blanks before an explicit
    // line end are kept, unlike those at a wrap.
    const Case cases[] = {
        {"ab\ncd", DT_WORDBREAK, {"ab", "cd"}, 5},
        {"ab\r\ncd", DT_WORDBREAK, {"ab", "cd"}, 6},
        {"ab\rcd", DT_WORDBREAK, {"ab", "cd"}, 5},
        {"ab\n\ncd", DT_WORDBREAK, {"ab", "", "cd"}, 6},
        {"ab\n", DT_WORDBREAK, {"ab"}, 3},
        {"ab\ncd", 0, {"ab"}, 3},
        {"ab\r\ncd", 0, {"ab"}, 4},
        {"ab cd", 0, {"ab cd"}, 5},
        {"ab  \ncd", DT_WORDBREAK, {"ab  ", "cd"}, 7},
    };
    for (const Case& c : cases) {
        const TextLayout l = Lay(c.text, 1000, 10 * line(), c.flags);
        ASSERT_EQ(l.lines.size(), c.lines.size()) << c.text;
        for (size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(Shown(l, i), c.lines[i]) << c.text;
        EXPECT_EQ(l.consumed, c.consumed) << c.text;
    }
}

TEST_F(Layout, WithoutWordBreakOneLongLine) {
    const TextLayout l = Lay("aaa bbb ccc", 2 * adv(), 5 * line(), 0);
    // Without DT_WORDBREAK the width does not limit the line, so 11 cells stay together in a field
    // of two.
    ASSERT_EQ(l.lines.size(), 1u);
    EXPECT_EQ(Shown(l, 0), "aaa bbb ccc");
    EXPECT_EQ(l.consumed, 11);
}

TEST_F(Layout, NoTextIsOneEmptyLine) {
    const TextLayout empty = Lay("", 50, 50, DT_CENTER | DT_VCENTER);
    // Empty text still gives one line, so reading lines[0] is valid. Its zero width centres at 50
    // / 2 = 25, which makes both sides of the bounding box 25.
    ASSERT_EQ(empty.lines.size(), 1u);
    EXPECT_EQ(empty.lines[0].width, 0);
    EXPECT_EQ(empty.consumed, 0);
    EXPECT_EQ(empty.x0, 25);
    EXPECT_EQ(empty.x1, 25);

    // A null pointer with a positive count, like the negative count below, is treated as no text.
    const TextLayout none = vpm::text::LayOutText(*boxes_, nullptr, 7, 50, 50, 0);
    EXPECT_EQ(none.consumed, 0);
    const TextLayout negative =
        vpm::text::LayOutText(*boxes_, reinterpret_cast<const unsigned char*>("abc"), -4, 50, 50, 0);
    EXPECT_EQ(negative.consumed, 0);
    EXPECT_EQ(negative.lines.at(0).width, 0);
}

TEST_F(Layout, NegativeRectangleIsEmpty) {
    const TextLayout l = Lay("ab cd", -40, -10, DT_WORDBREAK | DT_RIGHT);
    ASSERT_EQ(l.lines.size(), 1u);
    EXPECT_EQ(Shown(l, 0), "a");
    // Right alignment measures from zero, not from -40, which would give -40 - adv(). The negative
    // width counts as zero and so leaves one character on the line, and the negative height still
    // allows that line.
    EXPECT_EQ(l.lines[0].x, -adv());
}

// The Duffing dialog's second formula line in the system face: eight blanks
// push the hooked f onto the second line of its 104 x 17 unit field.
TEST(SystemFontLayout, DuffingFormulaWrapsBeforeTheHookedF) {
    const std::string label = std::string("\x7Fy/\x7Ft  = -(ax^3+cx+bx) +") + "        " + "\x9F cos theta";
    ASSERT_EQ(label.size(), 43u);
    const vpm::text::Font& font = vpm::text::ActiveFont();
    const int64_t width = 104 * font.metrics.avgCharWidth / 4;
    // With a cell 7 wide and 15 high the field is 104 * 7 / 4 = 182 by 17 * 15 / 8 = 31 pels, just
    // enough for two lines.
    const int64_t height = 17 * font.metrics.lineHeight / 8;
    const TextLayout l = vpm::text::LayOutText(font, reinterpret_cast<const unsigned char*>(label.data()),
                                               static_cast<int>(label.size()), width, height, DT_WORDBREAK);
    ASSERT_EQ(l.lines.size(), 2u);
    // The eight blanks disappear at the wrap: the first line ends in the plus sign and the second
    // starts directly with the hooked f, without an indent.
    EXPECT_EQ(l.chars[l.lines[0].end - 1].byte, '+');
    EXPECT_EQ(l.chars[l.lines[1].begin].byte, 0x9F);
    EXPECT_EQ(l.lines[1].end, l.chars.size());
    EXPECT_LE(l.lines[0].width, width);
    // All 43 source bytes are consumed, so the blanks count although neither line shows them.
    EXPECT_EQ(l.consumed, 43);
}

// Every label of the three dialogs on one line of its field, as wide as the
// field in dialog units.
TEST(SystemFontLayout, DialogLabelsFitTheirFields) {
    // cx is a width in dialog units, each a quarter of the average character width: "OK" with 22
    // units gets 22 * 7 / 4 = 38 pels when that width is 7.
    struct Case {
        const char* text;
        int cx;
    };
    const Case cases[] = {
        {"Duffing Oscillator", 108}, {"\x7Fx/\x7Ft  = y", 61},      {"Henon Attractor", 76},
        {"x -> y + 1 - ax^2", 71},   {"y -> bx", 52},               {"KAM curve", 122},
        {"x -> x cos A - (y - x^2) sin A", 120},                    {"y -> y sin A + (y - x^2) cos A", 116},
        {"Cancel", 38},              {"OK", 22},                    {"\x9F", 9},
    };
    const vpm::text::Font& font = vpm::text::ActiveFont();
    for (const Case& c : cases) {
        const int64_t width = int64_t{c.cx} * font.metrics.avgCharWidth / 4;
        // The generous height leaves room for further lines, so a label that is too wide shows up
        // as a second line and is not cut off by the height.
        const TextLayout l = vpm::text::LayOutText(font, reinterpret_cast<const unsigned char*>(c.text),
                                                   static_cast<int>(std::strlen(c.text)), width, 1000, DT_WORDBREAK);
        EXPECT_EQ(l.lines.size(), 1u) << c.text;
        // Together with the line count, this makes sure that the single line holds the whole
        // label.
        EXPECT_EQ(l.lines[0].end, l.chars.size()) << c.text;
    }
}
