// The message box's layout: wrapping of its text and the place of its
// windows.
#include "platform/window/dialog/message_box_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/graphics/text.h"
#include "platform/win.h"
#include "platform/window/messages.h"

namespace {

// Limits are measured from sample strings with the text renderer itself, so the tests hold
// whatever the font's metrics are.
int widthOf(const std::string& s) { return vpm::text::TextWidth(s.data(), static_cast<int>(s.size())); }

// The words of a text, in order, whatever the blanks and breaks between.
std::vector<std::string> words(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& l : lines) {
        size_t i = 0;
        // Each line is read by itself, so a word broken over two lines comes out as two entries.
        // Empty or blank lines add nothing.
        while (i < l.size()) {
            while (i < l.size() && l[i] == ' ') i++;
            size_t j = i;
            while (j < l.size() && l[j] != ' ') j++;
            if (j > i) out.push_back(l.substr(i, j - i));
            i = j;
        }
    }
    return out;
}

TEST(MessageBoxText, AShortTextIsOneLine) {
    auto lines = vpm::WrapMessageText("Cannot create second thread!", 1000);
    EXPECT_EQ(lines, (std::vector<std::string>{"Cannot create second thread!"}));
}

TEST(MessageBoxText, LongTextsWrapAtBlanksWithinTheWidth) {
    const std::string text = "the quick brown fox jumps over the lazy dog and runs far away into the woods";
    // The limit is exactly the width of the first four words, so the first line also shows that a
    // line as wide as the limit still fits.
    const int max = widthOf("the quick brown fox");
    auto lines = vpm::WrapMessageText(text, max);
    ASSERT_GT(lines.size(), 1u);
    for (const std::string& l : lines) {
        EXPECT_LE(widthOf(l), max) << l;
        EXPECT_FALSE(l.empty());
        EXPECT_NE(l.front(), ' ') << "a wrapped line starts with its word";
        EXPECT_NE(l.back(), ' ');
    }
    EXPECT_EQ(lines[0], "the quick brown fox");
    // Equal word lists mean that wrapping neither lost, repeated nor reordered a word; just the
    // blanks at the breaks may go.
    EXPECT_EQ(words(lines), words({text}));
}

TEST(MessageBoxText, AWordWiderThanALineIsBroken) {
    const std::string word(60, 'W');
    // There is no blank to break at, so the word has to be cut at about ten letters. The pieces
    // joined without a separator must give the word again, so no hyphen or blank may be added.
    const int max = widthOf("WWWWWWWWWW");
    auto lines = vpm::WrapMessageText(word, max);
    ASSERT_GT(lines.size(), 1u);
    std::string joined;
    for (const std::string& l : lines) {
        EXPECT_LE(widthOf(l), max);
        joined += l;
    }
    EXPECT_EQ(joined, word);
}

TEST(MessageBoxText, LineBreaksStartNewLines) {
    // "\r\n" counts as one break and leaves no "\r" in the line. The break at the end opens a
    // last, empty line, and an empty text gives one empty line, not an empty list.
    EXPECT_EQ(vpm::WrapMessageText("one\ntwo\r\nthree\n", 1000), (std::vector<std::string>{"one", "two", "three", ""}));
    EXPECT_EQ(vpm::WrapMessageText("", 1000), (std::vector<std::string>{""}));
}

TEST(MessageBoxText, NoWidthAtAllStillEnds) {
    // Nothing fits a width of 0, so a line must take at least one character anyway, or wrapping
    // would make no progress. Comparing words ignores how the blank is handled.
    auto lines = vpm::WrapMessageText("ab cd", 0);
    EXPECT_EQ(words(lines), (std::vector<std::string>{"a", "b", "c", "d"}));
}

// The area to centre on ends at the screen's far corner, while centreX0 and centreY0 keep their
// defaults.
vpm::MessageBoxPlace screenPlace(int w, int h) {
    vpm::MessageBoxPlace p;
    p.centreX1 = p.screenWidth = w;
    p.centreY1 = p.screenHeight = h;
    return p;
}

// The pointer goes into the layout's own items, so the layout must outlive it. When several items
// share an id, the first is returned; when none has it, the result is null.
const vpm::DialogItemLayout* findItem(const vpm::DialogLayout& l, USHORT id) {
    for (const auto& item : l.items)
        if (item.id == id) return &item;
    return nullptr;
}

TEST(MessageBoxLayout, OkAndExclamationIconWithTheCaptionAsHeading) {
    auto l = vpm::LayoutMessageBox("Cannot create second thread!", "Thread2", 7, MB_OK | MB_ICONEXCLAMATION,
                                   screenPlace(1024, 768));
    EXPECT_EQ(l.window.classNumber, 1);
    EXPECT_EQ(l.window.id, 7);
    EXPECT_EQ(l.window.text, "Thread2");
    EXPECT_TRUE(l.window.style & FS_DLGBORDER);
    const auto* ok = findItem(l, DID_OK);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->classNumber, 3);
    EXPECT_EQ(ok->text, "OK");
    EXPECT_TRUE(ok->style & BS_DEFAULT);
    EXPECT_TRUE(ok->style & WS_TABSTOP);
    EXPECT_EQ(findItem(l, DID_CANCEL), nullptr);
    const auto* icon = findItem(l, vpm::kMessageBoxIconId);
    ASSERT_NE(icon, nullptr);
    // The mask keeps the low byte, which holds the kind of static, and ignores other style flags.
    EXPECT_EQ(icon->style & 0xFF, static_cast<ULONG>(SS_ICON));
    EXPECT_EQ(icon->text, "!");
    const auto* heading = findItem(l, vpm::kMessageBoxHeadingId);
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->text, "Thread2");
    EXPECT_TRUE(heading->style & DT_CENTER);
    const auto* line = findItem(l, vpm::kMessageBoxTextId);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text, "Cannot create second thread!");
    EXPECT_GE(line->cx, widthOf(line->text));
    // From the top: heading, then the text beside the icon, then OK.
    EXPECT_GT(heading->y, line->y);
    // y + cy - 1 is the top row of the button: the text may touch it but not overlap it. The next
    // check does the same with columns for the icon.
    EXPECT_GT(line->y, ok->y + ok->cy - 1);
    EXPECT_GT(line->x, icon->x + icon->cx - 1);
}

TEST(MessageBoxLayout, EveryItemLiesInsideTheBorder) {
    const char* texts[] = {"x", "Cannot create second thread!",
                           "a much longer message that has to wrap onto more "
                           "than one line of the box because it is long"};
    for (const char* text : texts) {
        // Caption, icon and two buttons together bring all the kinds of item into the check.
        auto l = vpm::LayoutMessageBox(text, "Caption", 0, MB_OKCANCEL | MB_ICONHAND, screenPlace(1024, 768));
        const int b = VPM_DIALOG_BORDER_WIDTH;
        for (const auto& item : l.items) {
            // Item positions count from the box's own lower left corner, so the border is b on the
            // low sides and cx - b or cy - b on the high ones.
            EXPECT_GE(item.x, b) << text;
            EXPECT_GE(item.y, b) << text;
            EXPECT_LE(item.x + item.cx, l.window.cx - b) << text;
            EXPECT_LE(item.y + item.cy, l.window.cy - b) << text;
        }
    }
}

TEST(MessageBoxLayout, ButtonsAndIconsFollowTheStyle) {
    struct Case {
        USHORT style;
        bool cancel;
        const char* icon;
    };
    // A null icon means that no icon item may exist. The last style's button value is neither
    // MB_OK nor MB_OKCANCEL, and the box must still offer OK, without Cancel.
    const Case cases[] = {{MB_OK, false, nullptr},
                          {MB_OKCANCEL | MB_ICONQUESTION, true, "?"},
                          {MB_ICONASTERISK, false, "i"},
                          {MB_ICONHAND, false, "X"},
                          {0x0005 | MB_ICONEXCLAMATION, false, "!"}};
    for (const Case& c : cases) {
        auto l = vpm::LayoutMessageBox("text", "", 0, c.style, screenPlace(800, 600));
        EXPECT_NE(findItem(l, DID_OK), nullptr) << c.style;
        EXPECT_EQ(findItem(l, DID_CANCEL) != nullptr, c.cancel) << c.style;
        const auto* icon = findItem(l, vpm::kMessageBoxIconId);
        if (c.icon) {
            ASSERT_NE(icon, nullptr) << c.style;
            EXPECT_EQ(icon->text, c.icon);
        } else {
            EXPECT_EQ(icon, nullptr) << c.style;
        }
        EXPECT_EQ(findItem(l, vpm::kMessageBoxHeadingId), nullptr) << "no caption, no heading";
    }
}

TEST(MessageBoxLayout, CentredOnThePlaceAndKeptOnTheScreen) {
    vpm::MessageBoxPlace p = screenPlace(1024, 768);
    p.centreX0 = 100, p.centreY0 = 200, p.centreX1 = 500, p.centreY1 = 600;
    auto l = vpm::LayoutMessageBox("text", "Caption", 0, MB_OK, p);
    // The area runs from 100 to 500 and from 200 to 600, so its centre is (300, 400). The
    // tolerance of 1 covers the halving of odd sizes.
    EXPECT_NEAR(l.window.x + l.window.cx / 2, 300, 1);
    EXPECT_NEAR(l.window.y + l.window.cy / 2, 400, 1);

    // This centre, (1100, -150), is off the screen at the right and below, so the box is pushed
    // back until its right edge is at 1024 and its bottom at 0.
    p.centreX0 = 900, p.centreX1 = 1300, p.centreY0 = -300, p.centreY1 = 0;
    l = vpm::LayoutMessageBox("text", "Caption", 0, MB_OK, p);
    EXPECT_EQ(l.window.x + l.window.cx, 1024);
    EXPECT_EQ(l.window.y, 0);

    // No position fits a box larger than the screen; its lower left corner then goes to the
    // origin.
    auto tiny = vpm::LayoutMessageBox("text", "Caption", 0, MB_OK, screenPlace(10, 10));
    EXPECT_EQ(tiny.window.x, 0);
    EXPECT_EQ(tiny.window.y, 0);
}

}  // namespace
