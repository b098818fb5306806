// The program's own dialog templates, as the dialog manager opens them:
// every item at its place in dialog units, the focus on the first entry
// field, the tab order and the groups.
#include <gtest/gtest.h>

#include <vector>

#include "tests/platform_dialog/dialog_program.h"
#include "platform/graphics/text.h"
#include "platform/window/controls/entry_field.h"
#include "res/vortane.h"

namespace dlgtest {
namespace {

int duX(int du) { return du * vpm::text::SystemFont().avgCharWidth / 4; }
int duY(int du) { return du * vpm::text::SystemFont().lineHeight / 8; }

struct Case {
    USHORT id;
    std::vector<USHORT> tabOrder;  // from the first entry field on
    USHORT downFromLastField;      // where Down goes from the last field
};

class RealTemplates : public DialogTest {};

TEST_F(RealTemplates, OpenAtTheirPlaceWithTheirFocusTabOrderAndGroups) {
    const Case cases[] = {
        {IDD_DUFFING, {IDE_DUFFING_A, IDE_DUFFING_B, IDE_DUFFING_C, IDE_DUFFING_F, DID_OK, DID_CANCEL}, IDE_DUFFING_A},
        {IDD_HENON, {IDE_HENON_A, IDE_HENON_B, DID_OK, DID_CANCEL}, IDE_HENON_A},
        // The KAM dialog's OK starts no group: the field's group runs on.
        {IDD_KAM, {IDE_KAM_A, DID_OK, DID_CANCEL}, DID_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const uint8_t* data = nullptr;
        size_t size = 0;
        vpm::DialogTemplateDef def;
        ASSERT_TRUE(vpm::FindResource(RT_DIALOG, c.id, &data, &size));
        ASSERT_TRUE(vpm::ParseDialogTemplate(data, size, &def));

        Behaviour b;
        b.resourceId = c.id;
        ASSERT_NE(Open(b), 0u);
        RECTL r = ScreenRect(dialog_);
        EXPECT_EQ(r.xLeft, duX(48));
        EXPECT_EQ(r.yBottom, duY(115));
        EXPECT_EQ(r.xRight - r.xLeft, duX(def.items[0].cx));
        EXPECT_EQ(r.yTop - r.yBottom, duY(def.items[0].cy));
        EXPECT_EQ(Item(FID_TITLEBAR), 0u);
        for (size_t i = 1; i < def.items.size(); i++) {
            const vpm::DialogItemDef& d = def.items[i];
            HWND item = Item(d.id);
            ASSERT_NE(item, 0u) << d.id;
            RECTL ir = ScreenRect(item);
            int m = d.classNumber == 6 ? vpm::kEntryFieldMargin : 0;
            EXPECT_EQ(ir.xLeft, r.xLeft + duX(d.x) - m) << d.id;
            EXPECT_EQ(ir.yBottom, r.yBottom + duY(d.y) - m) << d.id;
            EXPECT_EQ(ir.xRight - ir.xLeft, duX(d.cx) + 2 * m) << d.id;
            EXPECT_EQ(ir.yTop - ir.yBottom, duY(d.cy) + 2 * m) << d.id;
        }

        EXPECT_EQ(Focus(), Item(c.tabOrder[0]));
        for (size_t i = 1; i <= c.tabOrder.size(); i++) {
            Key(VK_TAB);
            EXPECT_EQ(Focus(), Item(c.tabOrder[i % c.tabOrder.size()])) << "Tab " << i;
        }
        // From the last field, Down stays in the fields' group or not.
        size_t fields = 0;
        while (c.tabOrder[fields] != DID_OK) fields++;
        for (size_t i = 1; i < fields; i++) Key(VK_TAB);
        ASSERT_EQ(Focus(), Item(c.tabOrder[fields - 1]));
        Key(VK_DOWN);
        EXPECT_EQ(Focus(), Item(c.downFromLastField));

        Key(VK_ESC);
        EXPECT_EQ(Snapshot().result, DID_CANCEL);
        EXPECT_EQ(TestActiveDialog(), 0u);
    }
}

}  // namespace
}  // namespace dlgtest
