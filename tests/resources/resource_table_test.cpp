// The program's compiled resource table: what it holds, what it does not,
// and the identifier header the script and the code share.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window/resources.h"
#include "res/vortane.h"

namespace {

// Checks the linked resource table by looking up type and id pairs that must exist or must be
// missing, then ties the identifier header to the compiled data. Each identifier is compared with
// a fixed number, and the control identifiers are also searched for in the parsed dialog
// templates, so a header and a table that drift apart fail here.
struct Lookup {
    USHORT type, id;
    bool present;
};

// Several misses combine a type and an id that each exist elsewhere, such as RT_DIALOG with menu
// id 1, so a lookup that compared only one of the two would fail. Id 101 belongs to a control
// inside dialog 100, not to a dialog.
const Lookup kLookups[] = {
    {RT_MENU, 1, true},         {RT_DIALOG, 100, true},  {RT_DIALOG, 200, true},
    {RT_DIALOG, 300, true},     {RT_DLGINCLUDE, 1, true}, {RT_MENU, 2, false},
    {RT_DIALOG, 1, false},      {RT_DIALOG, 101, false}, {RT_DLGINCLUDE, 100, false},
    {5, 1, false},              {0, 0, false},           {0xFFFF, 0xFFFF, false},
};

TEST(ResourceTable, FindsExactlyTheProgramsResources) {
    for (const Lookup& l : kLookups) {
        SCOPED_TRACE("type " + std::to_string(l.type) + " id " + std::to_string(l.id));
        const uint8_t* data = nullptr;
        size_t size = 0;
        EXPECT_EQ(vpm::FindResource(l.type, l.id, &data, &size), l.present);
        if (l.present) {
            EXPECT_NE(data, nullptr);
            EXPECT_GT(size, 0u);
        }
        // Asking only whether it exists needs no output arguments.
        EXPECT_EQ(vpm::FindResource(l.type, l.id, nullptr, nullptr), l.present);
    }
}

TEST(ResourceTable, DialogIncludeNamesTheIdentifierHeader) {
    const uint8_t* data = nullptr;
    size_t size = 0;
    ASSERT_TRUE(vpm::FindResource(RT_DLGINCLUDE, 1, &data, &size));
    // The explicit length 10 keeps the final zero byte in the string; without it, construction
    // would stop after the 9 visible characters.
    const std::string expected("vortane.h\0", 10);
    ASSERT_EQ(size, expected.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), size), expected);
}

struct Identifier {
    const char* name;
    int value, expected;
};

// #name keeps the identifier's spelling even if it is a macro, while the second use gives its
// value. The prefix test on names below relies on that spelling.
#define ID(name, number) Identifier{#name, name, number}
const Identifier kIdentifiers[] = {
    ID(IDM_TYPES, 2),          ID(IDM_RUN, 3),           ID(IDM_DUFFING, 10),     ID(IDM_HENON, 20),
    ID(IDM_KAM, 30),           ID(IDM_STOP, 40),         ID(IDD_DUFFING, 100),    ID(IDD_HENON, 200),
    ID(IDD_KAM, 300),          ID(IDT_DUFFING_TITLE, 101), ID(IDT_DUFFING_EQX, 102), ID(IDT_DUFFING_EQY, 103),
    ID(IDT_DUFFING_A, 104),    ID(IDT_DUFFING_B, 105),   ID(IDT_DUFFING_C, 106),  ID(IDT_DUFFING_F, 107),
    ID(IDE_DUFFING_A, 110),    ID(IDE_DUFFING_B, 120),   ID(IDE_DUFFING_C, 130),  ID(IDE_DUFFING_F, 140),
    ID(IDT_HENON_TITLE, 201),  ID(IDT_HENON_EQX, 202),   ID(IDT_HENON_EQY, 203),  ID(IDT_HENON_A, 204),
    ID(IDT_HENON_B, 205),      ID(IDE_HENON_A, 210),     ID(IDE_HENON_B, 220),    ID(IDT_KAM_TITLE, 301),
    ID(IDT_KAM_EQX, 302),      ID(IDT_KAM_EQY, 303),     ID(IDT_KAM_A, 304),      ID(IDE_KAM_A, 310),
};
#undef ID

TEST(IdentifierHeader, HasTheProgramsIds) {
    for (const Identifier& i : kIdentifiers) EXPECT_EQ(i.value, i.expected) << i.name;
}

TEST(IdentifierHeader, ControlIdsAreTheIdsInTheDialogTemplates) {
    // Every IDT_/IDE_ id appears as an item of the dialog its number belongs to.
    for (const Identifier& i : kIdentifiers) {
        const std::string name = i.name;
        if (name.rfind("IDT_", 0) != 0 && name.rfind("IDE_", 0) != 0) continue;
        SCOPED_TRACE(name);
        // Integer division drops the last two digits: 220 / 100 * 100 = 200, so IDE_HENON_B is
        // looked up in dialog 200.
        const USHORT dialog = static_cast<USHORT>(i.value / 100 * 100);
        const uint8_t* data = nullptr;
        size_t size = 0;
        ASSERT_TRUE(vpm::FindResource(RT_DIALOG, dialog, &data, &size));
        vpm::DialogTemplateDef def;
        ASSERT_TRUE(vpm::ParseDialogTemplate(data, size, &def));
        bool found = false;
        for (const vpm::DialogItemDef& item : def.items) found = found || item.id == i.value;
        EXPECT_TRUE(found);
    }
}

}  // namespace
