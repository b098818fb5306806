// The three compiled dialog templates, item by item, read both through the
// platform's parser and straight from the bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window/resources.h"
#include "le_bytes.h"

namespace {

using restest::U16;
using restest::U32;

// Compares three compiled dialog templates with one table of expected items. LoadDialog copies a
// resource's bytes; some tests read them at fixed offsets, others pass them to ParseDialogTemplate
// and check the result against the same table. The bytes are a 14-byte header, 30 bytes for each
// item, then the texts and control data, and the offset arithmetic relies on that order. The frame
// is the first item and the others are its children.
constexpr USHORT kFrame = 1, kButton = 3, kStatic = 5, kEntry = 6;

struct Item {
    USHORT cls;
    USHORT id;
    // Held without the zero byte that ends it in the resource.
    std::string text;
    // Signed, while U16 yields unsigned values, so the raw test casts before comparing.
    SHORT x, y, cx, cy;
    ULONG style;
};

struct DialogCase {
    USHORT id;
    // Length of the whole resource in bytes. The tests that read at offsets assert it first, which
    // keeps those reads in range.
    size_t size;
    // In resource order, because the raw checks compute an item's position from its index.
    std::vector<Item> items;
};

// Ending the literal after a hex escape fixes where the escape stops, whatever character follows.
const std::string kEqX = "\x7F" "x/" "\x7F" "t  = y";
const std::string kEqY = "\x7F" "y/" "\x7F" "t  = -(ax^3+cx+bx) +" "        " "\x9F" " cos theta";

const std::vector<DialogCase>& Dialogs() {
    // Built on the first call, after kEqX and kEqY have been initialised, since they are defined
    // earlier in the file. Texts are compared byte for byte, so "Ok" in the first dialog and "OK"
    // in the others are both exact.
    static const std::vector<DialogCase> cases = {
        {100, 535,
         {
             {kFrame, 100, "", 48, 115, 112, 137, 0x94000090},
             {kStatic, 101, "Duffing Oscillator", 1, 123, 108, 8, 0x80010101},
             {kStatic, 102, kEqX, 3, 111, 61, 8, 0x80000001},
             {kStatic, 103, kEqY, 3, 91, 104, 17, 0x80004001},
             {kStatic, 104, "a", 5, 77, 10, 8, 0x80000001},
             {kStatic, 105, "b", 5, 64, 10, 8, 0x80000001},
             {kStatic, 106, "c", 5, 48, 10, 8, 0x80000001},
             {kStatic, 107, "\x9F", 5, 33, 9, 8, 0x80000001},
             {kEntry, 110, "", 22, 79, 51, 8, 0x80030008},
             {kEntry, 120, "", 22, 64, 51, 8, 0x80020008},
             {kEntry, 130, "", 22, 48, 51, 9, 0x80020008},
             {kEntry, 140, "", 22, 33, 51, 8, 0x80020008},
             {kButton, 1, "Ok", 5, 4, 22, 13, 0x80030000},
             {kButton, 2, "Cancel", 33, 4, 38, 13, 0x80020000},
         }},
        {200, 377,
         {
             {kFrame, 200, "", 48, 115, 81, 85, 0x94000090},
             {kStatic, 201, "Henon Attractor", 1, 74, 76, 8, 0x80010101},
             {kStatic, 202, "x -> y + 1 - ax^2", 4, 63, 71, 8, 0x80000001},
             {kStatic, 203, "y -> bx", 5, 51, 52, 10, 0x80004001},
             {kStatic, 204, "a", 5, 38, 10, 8, 0x80000001},
             {kStatic, 205, "b", 5, 23, 10, 8, 0x80000001},
             {kEntry, 210, "", 22, 38, 51, 8, 0x80030008},
             {kEntry, 220, "", 22, 23, 51, 8, 0x80020008},
             {kButton, 1, "OK", 5, 4, 22, 13, 0x80030000},
             {kButton, 2, "Cancel", 33, 4, 38, 13, 0x80020000},
         }},
        {300, 344,
         {
             {kFrame, 300, "", 48, 115, 128, 70, 0x94000090},
             {kStatic, 301, "KAM curve", 1, 59, 122, 8, 0x80010101},
             {kStatic, 302, "x -> x cos A - (y - x^2) sin A", 3, 49, 120, 8, 0x80000001},
             {kStatic, 303, "y -> y sin A + (y - x^2) cos A", 3, 37, 116, 10, 0x80000001},
             {kStatic, 304, "A", 3, 23, 10, 8, 0x80000001},
             {kEntry, 310, "", 19, 23, 103, 10, 0x80030008},
             {kButton, 1, "OK", 5, 4, 22, 13, 0x80020000},
             {kButton, 2, "Cancel", 33, 4, 38, 13, 0x80020000},
         }},
    };
    return cases;
}

std::vector<uint8_t> LoadDialog(USHORT id) {
    const uint8_t* data = nullptr;
    size_t size = 0;
    EXPECT_TRUE(vpm::FindResource(RT_DIALOG, id, &data, &size));
    // A resource that is not found gives an empty vector, which then fails the caller's size or
    // parse check.
    if (!data) return {};
    return std::vector<uint8_t>(data, data + size);
}

// GoogleTest finds this by argument lookup and prints the short form in messages, so it must stay
// in the namespace of DialogCase.
void PrintTo(const DialogCase& c, std::ostream* os) { *os << "dialog " << c.id; }

class DialogTemplate : public testing::TestWithParam<DialogCase> {};

TEST_P(DialogTemplate, HasTheSizeAndHeaderFields) {
    const DialogCase& c = GetParam();
    std::vector<uint8_t> b = LoadDialog(c.id);
    ASSERT_EQ(b.size(), c.size);
    EXPECT_EQ(U16(b, 0), c.size);  // cbTemplate
    EXPECT_EQ(U16(b, 2), 0);       // type
    EXPECT_EQ(U16(b, 4), 850);     // codepage
    // The items start right after the header, the same 14 that the offset sums below begin with.
    EXPECT_EQ(U16(b, 6), 14);      // offadlgti
    EXPECT_EQ(U16(b, 8), 1);       // fsTemplateStatus
    EXPECT_EQ(U16(b, 10), 0xFFFF); // iItemFocus
    EXPECT_EQ(U16(b, 12), 0);      // coffPresParams
}

TEST_P(DialogTemplate, RawItemsMatchTheLayout) {
    const DialogCase& c = GetParam();
    std::vector<uint8_t> b = LoadDialog(c.id);
    ASSERT_EQ(b.size(), c.size);
    const size_t n = c.items.size();
    for (size_t i = 0; i < n; ++i) {
        SCOPED_TRACE("item " + std::to_string(i));
        const Item& e = c.items[i];
        // Item 2, for example, starts at 14 + 60 = 74.
        const size_t at = 14 + 30 * i;
        EXPECT_EQ(U16(b, at + 0), 0);                      // fsItemStatus
        // Only the frame has children: dialog 100 has 14 items, so its frame counts 13.
        EXPECT_EQ(U16(b, at + 2), i == 0 ? n - 1 : 0);     // cChildren
        // With a name length of 0, the next field holds a class number instead of an offset to a
        // name.
        EXPECT_EQ(U16(b, at + 4), 0);                      // cchClassName
        EXPECT_EQ(U16(b, at + 6), e.cls);                  // offClassName: class number
        EXPECT_EQ(U16(b, at + 8), e.text.size());          // cchText
        const size_t offText = U16(b, at + 10);
        // The extra 1 is for the closing zero, which is read below together with the text.
        ASSERT_LE(offText + e.text.size() + 1, b.size());
        EXPECT_EQ(std::string(b.begin() + offText, b.begin() + offText + e.text.size()), e.text);
        EXPECT_EQ(b[offText + e.text.size()], 0);
        EXPECT_EQ(U32(b, at + 12), e.style);
        EXPECT_EQ(static_cast<SHORT>(U16(b, at + 16)), e.x);
        EXPECT_EQ(static_cast<SHORT>(U16(b, at + 18)), e.y);
        EXPECT_EQ(static_cast<SHORT>(U16(b, at + 20)), e.cx);
        EXPECT_EQ(static_cast<SHORT>(U16(b, at + 22)), e.cy);
        EXPECT_EQ(U16(b, at + 24), e.id);
        EXPECT_EQ(U16(b, at + 26), 0xFFFF);  // offPresParams
        if (i == 0) {
            EXPECT_EQ(U16(b, at + 28), offText + 1);  // control data right after the empty text
        } else {
            // 0xFFFF marks an item without control data.
            EXPECT_EQ(U16(b, at + 28), 0xFFFF);
        }
    }
}

TEST_P(DialogTemplate, TextAreaHoldsTheTextsInItemOrder) {
    const DialogCase& c = GetParam();
    std::vector<uint8_t> b = LoadDialog(c.id);
    std::vector<uint8_t> expected;
    for (size_t i = 0; i < c.items.size(); ++i) {
        // Empty texts count too: each of the four entry fields in dialog 100 adds its own zero
        // byte, with no sharing between equal texts.
        restest::AppendText(expected, c.items[i].text);
        if (i == 0) expected.insert(expected.end(), 4, 0);  // the frame's control data
    }
    // For dialog 300 this is 14 + 30 * 8 = 254. Its texts with their zeros take 86 bytes and the
    // frame's control data 4, which makes 344 in all.
    const size_t start = 14 + 30 * c.items.size();
    ASSERT_EQ(b.size(), start + expected.size());
    // Comparing the whole area up to the end also rules out gaps and trailing bytes.
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + static_cast<ptrdiff_t>(start), b.end()), expected);
}

TEST_P(DialogTemplate, ParsesToTheItems) {
    const DialogCase& c = GetParam();
    std::vector<uint8_t> b = LoadDialog(c.id);
    vpm::DialogTemplateDef def;
    ASSERT_TRUE(vpm::ParseDialogTemplate(b.data(), b.size(), &def));
    EXPECT_EQ(def.type, 0);
    EXPECT_EQ(def.codepage, 850);
    // The parser hands this value on unchanged rather than turning it into an item index.
    EXPECT_EQ(def.focusItem, 0xFFFF);
    // Must hold before the loop, which indexes both lists with the same i.
    ASSERT_EQ(def.items.size(), c.items.size());
    for (size_t i = 0; i < c.items.size(); ++i) {
        SCOPED_TRACE("item " + std::to_string(i));
        const Item& e = c.items[i];
        const vpm::DialogItemDef& got = def.items[i];
        EXPECT_EQ(got.classNumber, e.cls);
        EXPECT_TRUE(got.className.empty());
        EXPECT_EQ(got.id, e.id);
        EXPECT_EQ(got.text, e.text);
        EXPECT_EQ(got.x, e.x);
        EXPECT_EQ(got.y, e.y);
        EXPECT_EQ(got.cx, e.cx);
        EXPECT_EQ(got.cy, e.cy);
        EXPECT_EQ(got.style, e.style);
        EXPECT_EQ(got.children, i == 0 ? c.items.size() - 1 : 0);
        if (i == 0) {
            // The four zero bytes after the frame's text must arrive as its control data and not
            // as part of a text.
            EXPECT_EQ(got.ctlData, std::vector<uint8_t>(4, 0));
        } else {
            EXPECT_TRUE(got.ctlData.empty());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogTemplate, testing::ValuesIn(Dialogs()),
                         [](const testing::TestParamInfo<DialogCase>& p) {
                             // Test names must be unique and may hold only letters, digits and
                             // underscores; "Dialog100" and its like meet both rules.
                             return "Dialog" + std::to_string(p.param.id);
                         });

TEST(DialogTemplateTexts, KeepBytesOutsidePrintableAscii) {
    vpm::DialogTemplateDef def;
    std::vector<uint8_t> b = LoadDialog(100);
    ASSERT_TRUE(vpm::ParseDialogTemplate(b.data(), b.size(), &def));
    // Index 7 is the highest read below, so 8 items are needed.
    ASSERT_GE(def.items.size(), 8u);
    EXPECT_EQ(def.items[2].text.size(), 10u);
    // The cast matters where char is signed: there 0x9F would compare as a negative number.
    EXPECT_EQ(static_cast<uint8_t>(def.items[2].text[0]), 0x7F);
    EXPECT_EQ(static_cast<uint8_t>(def.items[2].text[3]), 0x7F);
    EXPECT_EQ(def.items[3].text.size(), 43u);
    // 9 characters up to the minus sign, 13 for the bracketed term with its sign, 2 for " +" and 8
    // spaces put this byte at index 32. With it and the 10 of " cos theta" the length is 43.
    EXPECT_EQ(static_cast<uint8_t>(def.items[3].text[32]), 0x9F);
    EXPECT_EQ(def.items[7].text, std::string(1, '\x9F'));
}

}  // namespace
