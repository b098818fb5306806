// The program on a screen of scale 2: it still sees logical pels (system
// values, sizes, the picture), and each of them reaches the screen as a
// 2 x 2 block of device pels.
#include "draw/drawblock.h"
#include "program_fixture.h"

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
    EXPECT_GT(CountColor(client, kDarkBlue), 0);

    TESTPELS device;
    ASSERT_TRUE(TestReadWindowDevicePels(hwndClient, &device));
    ASSERT_EQ(device.cx, 2 * client.cx);
    ASSERT_EQ(device.cy, 2 * client.cy);
    LONG mismatches = 0;
    for (LONG y = 0; y < device.cy; y++)
        for (LONG x = 0; x < device.cx; x++) mismatches += device.at(x, y) != client.at(x / 2, y / 2);
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
