// The program on a screen of scale 2: it still sees logical pels (system
// values, sizes, the picture), and each of them reaches the screen as a
// 2 x 2 block of device pels.
#include "draw/drawblock.h"
#include "program_fixture.h"
#include "platform/window/menu/menu_layout.h"
#include "res/vortane.h"

namespace {

class ProgramAtScale2 : public ProgramTest {
protected:
    void SetUp() override {
        TestSetDisplayScale(2);
        ProgramTest::SetUp();
    }
    void TearDown() override {
        ProgramTest::TearDown();
        TestSetDisplayScale(1);
    }
};

TEST_F(ProgramAtScale2, TheProgramSeesLogicalPelsAndEachShowsAsATwoByTwoBlock) {
    // The program's sizes are the logical screen's.
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), 800);
    EXPECT_EQ(DrawBlock.cxFull, WinQuerySysValue(HWND_DESKTOP, SV_CXFULLSCREEN));
    StartRunDirectly(HENONTHREAD, {1.4, 0.3});
    ASSERT_TRUE(TestWaitIdle(TRUE));
    OnMainThread([] { WinInvalidateRect(hwndClient, NULL, FALSE); });
    ASSERT_TRUE(TestWaitIdle());

    TESTPELS client = ClientPels();
    EXPECT_EQ(client.pels, StretchedPicture(client.cx, client.cy).pels);
    EXPECT_GT(CountPels(client, kDarkBlue), 0u);

    TESTPELS device;
    ASSERT_TRUE(TestReadWindowDevicePels(hwndClient, &device));
    ASSERT_EQ(device.cx, 2 * client.cx);
    ASSERT_EQ(device.cy, 2 * client.cy);
    LONG mismatches = 0;
    for (LONG y = 0; y < device.cy; y++)
        for (LONG x = 0; x < device.cx; x++) mismatches += device.at(x, y) != client.at(x / 2, y / 2);
    EXPECT_EQ(mismatches, 0);
}

// Text is drawn at the screen's resolution: twice as tall as at scale 1,
// with edges of its own rather than 2 x 2 blocks of the small glyphs.
TEST_F(ProgramAtScale2, MenuTextIsDrawnAtTheDeviceResolution) {
    TESTPELS bar;
    ASSERT_TRUE(TestReadWindowDevicePels(TestMenuWindow(), &bar));
    auto inked = [](ULONG p) { return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 0x80; };
    auto inkRows = [&](const TESTPELS& pels, LONG x0, LONG x1) {
        int rows = 0;
        for (LONG y = 0; y < pels.cy; y++) {
            bool any = false;
            for (LONG x = x0; x < x1; x++) any |= inked(pels.at(x, y));
            rows += any;
        }
        return rows;
    };
    // The "~Types" label: the bar's first item.
    RECTL types, frame;
    ASSERT_TRUE(TestMenuItemScreenRect(IDM_TYPES, &types));
    ASSERT_TRUE(TestWindowScreenRect(TestMenuWindow(), &frame));
    const LONG x0 = types.xLeft - frame.xLeft, x1 = types.xRight - frame.xLeft;
    // The same label at scale 1, drawn by the same text renderer.
    vpm::Surface one(x1 - x0, types.yTop - types.yBottom, 0xFFFFFF);
    TESTPELS small;
    {
        std::lock_guard lock(one.mutex());
        vpm::menu::DrawItemText(one, one.bounds(), one.bounds(), "~Types", 0);
        small.cx = one.width();
        small.cy = one.height();
        for (int y = small.cy - 1; y >= 0; y--)
            for (int x = 0; x < small.cx; x++) small.pels.push_back(one.row(y)[x]);
    }
    const int smallRows = inkRows(small, 0, small.cx), large = inkRows(bar, 2 * x0, 2 * x1);
    EXPECT_GT(smallRows, 5);
    EXPECT_NEAR(large, 2 * smallRows, 2);
    int uneven = 0;
    for (LONG y = 0; y + 1 < bar.cy; y += 2)
        for (LONG x = 2 * x0; x + 1 < 2 * x1; x += 2) {
            const ULONG p = bar.at(x, y);
            uneven += bar.at(x + 1, y) != p || bar.at(x, y + 1) != p || bar.at(x + 1, y + 1) != p;
        }
    EXPECT_GT(uneven, 10);
}

}  // namespace
