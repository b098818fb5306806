// Dialog units to pels, and a template's items laid out as windows.
#include "platform/window/dialog/dialog_layout.h"

#include <gtest/gtest.h>

#include "platform/graphics/text.h"
#include "platform/win.h"
#include "platform/window/dialog/dialog_units.h"

namespace {

using vpm::DialogItemDef;
using vpm::DialogTemplateDef;
using vpm::DialogUnitScale;

// One cell size serves as both width and height, so x and y of a row differ only through their
// divisors, 4 and 8.
struct UnitCase {
    int du, cell;
    int x, y;  // pels across (cell / 4 each) and up (cell / 8 each)
};

TEST(DialogUnits, AQuarterAndAnEighthOfTheCellRoundedDown) {
    // Worked rows: 115 du in a cell of 16 give 115 * 16 / 4 = 460 across and 115 * 16 / 8 = 230
    // up. The row for -1 pins the direction of rounding: -7 / 4 becomes -2 and -7 / 8 becomes -1,
    // where plain C++ integer division would cut both towards zero and give -1 and 0.
    const UnitCase cases[] = {
        {0, 7, 0, 0},        {1, 7, 1, 0},        {4, 7, 7, 3},    {8, 16, 32, 16},    {48, 7, 84, 42},
        {115, 16, 460, 230}, {137, 15, 513, 256}, {-1, 7, -2, -1}, {-8, 16, -32, -16},
    };
    for (const UnitCase& c : cases) {
        DialogUnitScale scale{c.cell, c.cell};
        EXPECT_EQ(vpm::DialogUnitsToPelsX(c.du, scale), c.x) << c.du << " du, cell " << c.cell;
        EXPECT_EQ(vpm::DialogUnitsToPelsY(c.du, scale), c.y) << c.du << " du, cell " << c.cell;
    }
}

TEST(DialogUnits, TheSystemScaleIsTheSystemFontsCell) {
    DialogUnitScale s = vpm::SystemDialogUnits();
    EXPECT_EQ(s.cellWidth, vpm::text::SystemFont().avgCharWidth);
    EXPECT_EQ(s.cellHeight, vpm::text::SystemFont().lineHeight);
    // The equalities above would also hold for a font that measured zero, and then every dialog
    // would collapse to nothing, so the sizes are checked on their own.
    EXPECT_GT(s.cellWidth, 0);
    EXPECT_GT(s.cellHeight, 0);
}

TEST(DialogUnits, ExtremeValuesDoNotOverflow) {
    DialogUnitScale scale{1000, 1000};
    // Both ends of the SHORT range with a large cell: 32767 * 1000 / 4 = 8191750. The product has
    // to be formed in more than 16 bits.
    EXPECT_EQ(vpm::DialogUnitsToPelsX(32767, scale), 8191750);
    EXPECT_EQ(vpm::DialogUnitsToPelsY(-32768, scale), -4096000);
}

// Text and style both carry the id, so an item whose fields got mixed up with a neighbour's shows
// in the checks. `children` counts direct children only, which follow their parent in the list.
DialogItemDef itemDef(USHORT cls, USHORT id, SHORT x, SHORT y, SHORT cx, SHORT cy, USHORT children = 0) {
    DialogItemDef d;
    d.classNumber = cls;
    d.id = id;
    d.text = 't';
    d.text += std::to_string(id);
    d.style = WS_VISIBLE | id;
    d.x = x, d.y = y, d.cx = cx, d.cy = cy;
    d.children = children;
    return d;
}

TEST(DialogLayout, ItemsInPelsInItemOrder) {
    DialogTemplateDef def;
    // Item 0 is the dialog itself; its count of 2 claims the two items after it.
    def.items = {itemDef(1, 100, 48, 115, 112, 137, 2), itemDef(5, 101, 1, 123, 108, 8),
                 itemDef(6, 110, 22, 79, 51, 8)};
    def.items[0].ctlData = {0, 0, 0, 0};
    DialogUnitScale scale{8, 16};
    vpm::DialogLayout layout;
    ASSERT_TRUE(vpm::LayoutDialogTemplate(def, scale, &layout));
    EXPECT_EQ(layout.window.classNumber, 1);
    // 48 * 8 / 4 = 96 across and 115 * 16 / 8 = 230 up; the size is scaled in the same way.
    EXPECT_EQ(layout.window.x, 96);
    EXPECT_EQ(layout.window.y, 230);
    EXPECT_EQ(layout.window.cx, 224);
    EXPECT_EQ(layout.window.cy, 274);
    EXPECT_EQ(layout.window.ctlData.size(), 4u);
    // The dialog goes to layout.window, so layout.items[i] comes from def.items[i + 1].
    ASSERT_EQ(layout.items.size(), 2u);
    EXPECT_EQ(layout.items[0].id, 101);
    EXPECT_EQ(layout.items[0].text, "t101");
    EXPECT_EQ(layout.items[0].style, WS_VISIBLE | 101u);
    EXPECT_EQ(layout.items[0].x, 2);
    // 123 * 16 / 8 = 246: an item's position stays relative to the dialog, whose own y of 230 is
    // not added.
    EXPECT_EQ(layout.items[0].y, 246);
    EXPECT_EQ(layout.items[1].classNumber, 6);
    EXPECT_EQ(layout.items[1].x, 44);
    EXPECT_EQ(layout.items[1].cx, 102);
    EXPECT_EQ(layout.items[1].cy, 16);
    // A parent of -1 means the item sits directly in the dialog.
    EXPECT_EQ(layout.items[0].parent, -1);
    EXPECT_EQ(layout.items[1].parent, -1);
    EXPECT_EQ(layout.focusItem, -1);
}

TEST(DialogLayout, NestedItemsNameTheirParent) {
    DialogTemplateDef def;
    // The dialog holds a box with two items and, after it, a button.
    def.items = {itemDef(1, 1, 0, 0, 10, 10, 2), itemDef(5, 2, 0, 0, 1, 1, 2), itemDef(5, 3, 0, 0, 1, 1),
                 itemDef(5, 4, 0, 0, 1, 1), itemDef(3, 5, 0, 0, 1, 1)};
    vpm::DialogLayout layout;
    ASSERT_TRUE(vpm::LayoutDialogTemplate(def, DialogUnitScale{}, &layout));
    ASSERT_EQ(layout.items.size(), 4u);
    EXPECT_EQ(layout.items[0].parent, -1);
    EXPECT_EQ(layout.items[1].parent, 0);
    EXPECT_EQ(layout.items[2].parent, 0);
    // The box's count of 2 is used up by the items before this one, so the button falls back to
    // the dialog.
    EXPECT_EQ(layout.items[3].parent, -1);
    EXPECT_EQ(layout.items[3].id, 5);
}

TEST(DialogLayout, ItemsBeyondTheDialogsTreeAreLeftOut) {
    DialogTemplateDef def;
    // The dialog claims one child and that child claims none, so nothing reaches the item with id
    // 3.
    def.items = {itemDef(1, 1, 0, 0, 10, 10, 1), itemDef(5, 2, 0, 0, 1, 1), itemDef(5, 3, 0, 0, 1, 1)};
    vpm::DialogLayout layout;
    ASSERT_TRUE(vpm::LayoutDialogTemplate(def, DialogUnitScale{}, &layout));
    ASSERT_EQ(layout.items.size(), 1u);
    EXPECT_EQ(layout.items[0].id, 2);
}

TEST(DialogLayout, ChildCountsPastTheEndStopAtTheLastItem) {
    DialogTemplateDef def;
    // The counts promise far more items than the two in the list; the end of the list has to win
    // over them.
    def.items = {itemDef(1, 1, 0, 0, 10, 10, 500), itemDef(5, 2, 0, 0, 1, 1, 300)};
    vpm::DialogLayout layout;
    ASSERT_TRUE(vpm::LayoutDialogTemplate(def, DialogUnitScale{}, &layout));
    EXPECT_EQ(layout.items.size(), 1u);
}

TEST(DialogLayout, AVeryDeepTemplateIsLaidOut) {
    DialogTemplateDef def;
    const int depth = 20000;
    // Each item claims the next as its child, which makes a chain 20000 levels deep; a layout that
    // called itself once per level would need as many nested calls.
    for (int i = 0; i < depth; i++) def.items.push_back(itemDef(5, static_cast<USHORT>(i), 0, 0, 1, 1, 1));
    vpm::DialogLayout layout;
    ASSERT_TRUE(vpm::LayoutDialogTemplate(def, DialogUnitScale{}, &layout));
    ASSERT_EQ(layout.items.size(), static_cast<size_t>(depth - 1));
    // The last layout index is depth - 2, because the dialog is taken out, so its parent is depth
    // - 3.
    EXPECT_EQ(layout.items.back().parent, depth - 3);
}

TEST(DialogLayout, TheFocusItemCountsTheDialogAsItemZero) {
    struct Case {
        USHORT focus;
        int expect;
    };
    // With three template items, focus 1 and 2 become layout indexes 0 and 1. Focus 0 is the
    // dialog itself and 3 is the first number past the list, so both give -1, as 0xFFFF does.
    const Case cases[] = {{0xFFFF, -1}, {0, -1}, {1, 0}, {2, 1}, {3, -1}, {400, -1}};
    for (const Case& c : cases) {
        DialogTemplateDef def;
        def.items = {itemDef(1, 1, 0, 0, 10, 10, 2), itemDef(5, 2, 0, 0, 1, 1), itemDef(6, 3, 0, 0, 1, 1)};
        def.focusItem = c.focus;
        vpm::DialogLayout layout;
        ASSERT_TRUE(vpm::LayoutDialogTemplate(def, DialogUnitScale{}, &layout));
        EXPECT_EQ(layout.focusItem, c.expect) << "iItemFocus " << c.focus;
    }
}

TEST(DialogLayout, ATemplateWithoutItemsIsRefused) {
    vpm::DialogLayout layout;
    // The first item supplies the dialog window, so an empty list leaves nothing to lay out.
    EXPECT_FALSE(vpm::LayoutDialogTemplate(DialogTemplateDef{}, DialogUnitScale{}, &layout));
}

}  // namespace
