// Menu templates: the compiled menu 1, and the parser's handling of bytes
// built by hand (nesting, truncation, bad lengths).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "le_bytes.h"
#include "platform/win.h"
#include "platform/window/resources.h"

namespace {

// Checks the menu template parser from two sides: against menu 1 from the linked resources, and
// against bytes assembled here from a tree of nodes. For the second kind, AppendList writes the
// tree as nested item lists, Build wraps it in a header with the final size, and the tests then
// cut, overwrite or deepen the result before parsing it. kSample is the shared starting point, and
// the fixed byte offsets in the damage tests depend on its exact layout, so changing its texts or
// order means recomputing them.
struct ExpectedItem {
    std::string text;
    USHORT id;
    std::vector<std::pair<std::string, USHORT>> pulldown;
};

TEST(Menu1, ParsesToTheActionBarAndItsPulldowns) {
    const uint8_t* data = nullptr;
    size_t size = 0;
    ASSERT_TRUE(vpm::FindResource(RT_MENU, 1, &data, &size));
    std::vector<uint8_t> bytes(data, data + size);  // exact-size copy: an overread is caught
    std::vector<vpm::MenuItemDef> bar;
    ASSERT_TRUE(vpm::ParseMenuTemplate(bytes.data(), bytes.size(), &bar));

    // The padding is spelled as a count so the widths can be checked: "Henon" is 5 + 13 = 18 and
    // "KAM curve" 9 + 9 = 18, both matching "Duffing Oscillator".
    const std::vector<ExpectedItem> expected = {
        {"~Types",
         2,
         {{"Duffing Oscillator", 10}, {"Henon" + std::string(13, ' '), 20}, {"KAM curve" + std::string(9, ' '), 30}}},
        {"~Run", 3, {{"Stop" + std::string(5, ' '), 40}}},
    };
    ASSERT_EQ(bar.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].text);
        EXPECT_EQ(bar[i].text, expected[i].text);
        EXPECT_EQ(bar[i].id, expected[i].id);
        EXPECT_EQ(bar[i].style, MIS_TEXT | MIS_SUBMENU);
        EXPECT_EQ(bar[i].attribute, 0);
        // This must be an ASSERT, because the inner loop indexes the parsed submenu by the
        // expected count.
        ASSERT_EQ(bar[i].submenu.size(), expected[i].pulldown.size());
        for (size_t k = 0; k < expected[i].pulldown.size(); ++k) {
            const vpm::MenuItemDef& item = bar[i].submenu[k];
            EXPECT_EQ(item.text, expected[i].pulldown[k].first);
            EXPECT_EQ(item.id, expected[i].pulldown[k].second);
            EXPECT_EQ(item.style, MIS_TEXT);
            EXPECT_EQ(item.attribute, 0);
            EXPECT_TRUE(item.submenu.empty());
        }
    }
    // The pulldown texts are padded to one width.
    EXPECT_EQ(bar[0].submenu[1].text.size(), 18u);
    EXPECT_EQ(bar[0].submenu[2].text.size(), 18u);
    EXPECT_EQ(bar[1].submenu[0].text.size(), 9u);
}

// ---- hand-built templates --------------------------------------------------

struct Node {
    USHORT style, attribute, id;
    std::string text;
    std::vector<Node> children;
};

// Writes the item count, then each node depth first, so a pulldown's list directly follows its
// parent's text and precedes the next sibling. The style flag alone decides whether a nested list
// is written: children of a node without MIS_SUBMENU are silently dropped, and a flagged node
// without children gets a list with count 0.
void AppendList(std::vector<uint8_t>& b, const std::vector<Node>& nodes) {
    restest::AppendU16(b, static_cast<uint16_t>(nodes.size()));
    for (const Node& n : nodes) {
        restest::AppendU16(b, n.style);
        restest::AppendU16(b, n.attribute);
        restest::AppendU16(b, n.id);
        // The stored length leaves out the zero byte that AppendText adds, so "~File" is stored as
        // 5 but takes 6 bytes.
        restest::AppendU16(b, static_cast<uint16_t>(n.text.size()));
        restest::AppendText(b, n.text);
        if (n.style & MIS_SUBMENU) AppendList(b, n.children);
    }
}

// The size field starts as zero and is filled in last, since the total is known only once all
// lists are written. For kSample it becomes 57.
std::vector<uint8_t> Build(const std::vector<Node>& bar) {
    std::vector<uint8_t> b = {0, 0, 0x52, 0x03};  // cb (patched), code page 850
    AppendList(b, bar);
    restest::PutU16(b, 0, static_cast<uint16_t>(b.size()));
    return b;
}

// A chain of cascades: `levels` item lists, each holding one item.
std::vector<Node> Chain(int levels) {
    // The leaf already accounts for one list, so the loop wraps it levels - 1 times. Chain(3)
    // gives item 2 holding item 1 holding leaf 99.
    Node leaf{MIS_TEXT, 0, 99, "leaf", {}};
    for (int i = 1; i < levels; ++i) leaf = Node{MIS_TEXT | MIS_SUBMENU, 0, static_cast<USHORT>(i), "sub", {leaf}};
    return {leaf};
}

const std::vector<Node> kSample = {
    {MIS_TEXT | MIS_SUBMENU, MIA_DISABLED, 7, "~File", {{MIS_TEXT, MIA_CHECKED, 8, "\x7F" "ne\x9F", {}}, {MIS_SEPARATOR, 0, 0, "", {}}}},
    {MIS_TEXT, 0, 9, "Help", {}},
};

TEST(MenuTemplateParser, ReadsStylesAttributesAndBytesOfHandBuiltItems) {
    std::vector<uint8_t> b = Build(kSample);
    std::vector<vpm::MenuItemDef> bar;
    ASSERT_TRUE(vpm::ParseMenuTemplate(b.data(), b.size(), &bar));
    ASSERT_EQ(bar.size(), 2u);
    EXPECT_EQ(bar[0].attribute, MIA_DISABLED);
    ASSERT_EQ(bar[0].submenu.size(), 2u);
    EXPECT_EQ(bar[0].submenu[0].text, "\x7F" "ne\x9F");
    EXPECT_EQ(bar[0].submenu[0].attribute, MIA_CHECKED);
    EXPECT_EQ(bar[0].submenu[1].style, MIS_SEPARATOR);
    EXPECT_EQ(bar[0].submenu[1].text, "");
    EXPECT_EQ(bar[1].id, 9);
    EXPECT_TRUE(bar[1].submenu.empty());
}

TEST(MenuTemplateParser, AcceptsNestingUpToTheLimitAndNoDeeper) {
    std::vector<vpm::MenuItemDef> bar;
    std::vector<uint8_t> deepest = Build(Chain(vpm::kMenuMaxDepth));
    ASSERT_TRUE(vpm::ParseMenuTemplate(deepest.data(), deepest.size(), &bar));
    const vpm::MenuItemDef* item = &bar.at(0);
    // Going down kMenuMaxDepth - 1 submenus from the bar item must end at the leaf; at() throws if
    // a level was lost on the way.
    for (int level = 1; level < vpm::kMenuMaxDepth; ++level) item = &item->submenu.at(0);
    EXPECT_EQ(item->id, 99);

    std::vector<uint8_t> tooDeep = Build(Chain(vpm::kMenuMaxDepth + 1));
    EXPECT_FALSE(vpm::ParseMenuTemplate(tooDeep.data(), tooDeep.size(), &bar));
}

TEST(MenuTemplateParser, RejectsEveryTruncation) {
    const std::vector<uint8_t> full = Build(kSample);
    for (size_t n = 0; n < full.size(); ++n) {
        SCOPED_TRACE("length " + std::to_string(n));
        std::vector<uint8_t> cut(full.begin(), full.begin() + static_cast<ptrdiff_t>(n));
        std::vector<vpm::MenuItemDef> bar;
        EXPECT_FALSE(vpm::ParseMenuTemplate(cut.data(), cut.size(), &bar));
        // Shorter cuts have no complete size field, and PutU16 would throw on them.
        if (n >= 2) {
            restest::PutU16(cut, 0, static_cast<uint16_t>(n));  // a header that agrees with the cut
            EXPECT_FALSE(vpm::ParseMenuTemplate(cut.data(), cut.size(), &bar));
        }
    }
}

struct Corruption {
    const char* name;
    size_t at;  // byte offset in the sample template
    uint16_t value;
};

// Offsets into Build(kSample): header 0..3, bar count 4, "~File" item at 6
// (style 6, attr 8, id 10, cch 12, text 14..19), its pulldown count at 20,
// its first item at 22 (cch at 28).
const Corruption kCorruptions[] = {
    {"size larger than the bytes", 0, 0xFFFF},
    {"size smaller than the bytes", 0, 10},
    {"other code page", 2, 437},
    {"more bar items than bytes", 4, 0xFFFF},
    {"one bar item too many", 4, 3},
    {"text length past the end", 12, 0xFFF0},
    {"text length one longer", 12, 6},
    {"text length one shorter", 12, 4},
    {"pulldown count too large", 20, 3},
    {"nested text length past the end", 28, 200},
    {"submenu flag dropped", 6, MIS_TEXT},
};

// Parsing the undamaged bytes first shows that each later refusal comes from the one overwritten
// field. Text length 4 puts the terminator at offset 18, which holds 'e'; length 6 puts it at 20,
// the low byte of the pulldown count 2. A third bar item would have to start at 57, just past the
// last byte.
TEST(MenuTemplateParser, RejectsCorruptedFields) {
    const std::vector<uint8_t> good = Build(kSample);
    std::vector<vpm::MenuItemDef> probe;
    ASSERT_TRUE(vpm::ParseMenuTemplate(good.data(), good.size(), &probe));
    for (const Corruption& c : kCorruptions) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> b = good;
        restest::PutU16(b, c.at, c.value);
        std::vector<vpm::MenuItemDef> bar = {vpm::MenuItemDef{}};
        bar[0].text = "sentinel";
        EXPECT_FALSE(vpm::ParseMenuTemplate(b.data(), b.size(), &bar));
        ASSERT_EQ(bar.size(), 1u);  // untouched on failure
        EXPECT_EQ(bar[0].text, "sentinel");
    }
}

TEST(MenuTemplateParser, RejectsZeroBytesInsideATextAndMissingTerminators) {
    std::vector<vpm::MenuItemDef> bar;
    std::vector<uint8_t> embedded = Build(kSample);
    // The stored length 5 and the terminator at 19 stay intact, so only the scan of the text
    // itself can notice this.
    embedded[15] = 0;  // inside "~File"
    EXPECT_FALSE(vpm::ParseMenuTemplate(embedded.data(), embedded.size(), &bar));
    std::vector<uint8_t> unterminated = Build(kSample);
    unterminated[19] = 'x';  // the zero after "~File"
    EXPECT_FALSE(vpm::ParseMenuTemplate(unterminated.data(), unterminated.size(), &bar));
}

TEST(MenuTemplateParser, RejectsNullArguments) {
    std::vector<uint8_t> b = Build(kSample);
    std::vector<vpm::MenuItemDef> bar;
    EXPECT_FALSE(vpm::ParseMenuTemplate(nullptr, b.size(), &bar));
    EXPECT_FALSE(vpm::ParseMenuTemplate(b.data(), b.size(), nullptr));
}

}  // namespace
