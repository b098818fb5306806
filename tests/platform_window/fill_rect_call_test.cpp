/*
 * Checks WinFillRect on the same device fixture as the text tests. The main test works out for
 * each surface pel whether it should be filled, compares it, and collects the filled pels into a
 * box that must equal the reported changed area exactly. The remaining tests cover the colour
 * table, refused arguments, and a micro presentation space over a surface device context.
 * Rectangles count y from the bottom, surface rows from the top.
 */
#include <gtest/gtest.h>

#include <climits>

#include "platform/gpi.h"
#include "platform/graphics/default_colors.h"
#include "platform/graphics/surface.h"
#include "platform/testapi/graphics.h"
#include "platform/win.h"
#include "text_device.h"

namespace {

using FillRectTest = TextDevice;

// Left and bottom are inside, right and top outside, so a zero-width or inverted rectangle
// contains nothing. Only comparisons are made, with no width or height computed, so INT_MIN and
// INT_MAX cannot overflow.
bool InDeviceRect(const RECTL& r, int64_t x, int64_t y) {
    return x >= r.xLeft && x < r.xRight && y >= r.yBottom && y < r.yTop;
}

}  // namespace

TEST_F(FillRectTest, FillsTheRectangleInDeviceCoordinates) {
    // Besides ordinary rectangles there are some hanging over an edge, an empty and an inverted
    // one, a single row, a single pel, and limits of the integer range. {-20, -20, 5, 5} must fill
    // only the 5 x 5 pels from (0, 0) to (4, 4).
    const RECTL rects[] = {
        {10, 5, 30, 20},      {0, 0, 240, 66},     {-20, -20, 5, 5},       {230, 60, 400, 400},
        {10, 10, 10, 20},     {30, 20, 10, 5},     {0, 65, 240, 66},       {239, 0, 240, 1},
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX},      {INT_MAX - 1, 0, INT_MAX, 10},
    };
    const uint32_t red = vpm::DefaultColorRgb(CLR_RED);
    for (RECTL r : rects) {
        Clear();
        const RECTL asked = r;
        EXPECT_EQ(WinFillRect(hps_, &r, CLR_RED), TRUE);
        EXPECT_EQ(r.xLeft, asked.xLeft);  // the rectangle is not changed
        EXPECT_EQ(r.yTop, asked.yTop);
        const std::vector<uint32_t> pels = SurfacePels();
        vpm::PelRect filled;
        for (int sy = 0; sy < kSurfaceH; ++sy) {
            for (int sx = 0; sx < kSurfaceW; ++sx) {
                const bool inArea = sx >= kArea.x0 && sx < kArea.x1 && sy >= kArea.y0 && sy < kArea.y1;
                const bool expected = inArea && InDeviceRect(r, sx - kArea.x0, kArea.y1 - 1 - sy);
                ASSERT_EQ(pels[static_cast<size_t>(sy * kSurfaceW + sx)], expected ? red : kWhite)
                    << r.xLeft << "," << r.yBottom << "," << r.xRight << "," << r.yTop << " at " << sx << "," << sy;
                // Grows by one pel at a time. For a rectangle that fills nothing it keeps its
                // initial value, and the changed area must match that too.
                if (expected) filled = vpm::Union(filled, vpm::PelRect{sx, sy, sx + 1, sy + 1});
            }
        }
        const vpm::PelRect dirty = TakeDirty();
        EXPECT_EQ(dirty.x0, filled.x0);
        EXPECT_EQ(dirty.y0, filled.y0);
        EXPECT_EQ(dirty.x1, filled.x1);
        EXPECT_EQ(dirty.y1, filled.y1);
    }
}

TEST_F(FillRectTest, ColoursOfTheDefaultTable) {
    const LONG colours[] = {CLR_BLUE,     CLR_PALEGRAY, CLR_BACKGROUND, CLR_NEUTRAL,
                            CLR_DARKGRAY, CLR_WHITE,    CLR_BLACK,      99};
    for (LONG c : colours) {
        // Covers pels 1 and 2 in each direction, so (2, 2) is the last one inside. The surface is
        // not cleared between colours, so a fill with white has an earlier colour to cover.
        RECTL r{1, 1, 3, 3};
        WinFillRect(hps_, &r, c);
        EXPECT_EQ(DevicePel(2, 2), vpm::DefaultColorRgb(c)) << c;
    }
}

TEST_F(FillRectTest, RefusesWhatItCannotFill) {
    RECTL r{0, 0, 10, 10};
    EXPECT_EQ(WinFillRect(hps_, nullptr, CLR_RED), FALSE);
    EXPECT_EQ(WinFillRect(NULLHANDLE, &r, CLR_RED), FALSE);
    EXPECT_EQ(WinFillRect(hps_ + 1000, &r, CLR_RED), FALSE);
    EXPECT_EQ(SurfacePels(), std::vector<uint32_t>(static_cast<size_t>(kSurfaceW * kSurfaceH), kWhite));
}

TEST(FillRectOnWindowStandIn, FillsThroughAMicroPresentationSpace) {
    const HDC hdc = TestCreateSurfaceDC(50, 30);
    ASSERT_NE(hdc, NULLHANDLE);
    SIZEL size{0, 0};
    const HPS hps = GpiCreatePS(0, hdc, &size, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
    ASSERT_NE(hps, NULLHANDLE);
    RECTL r{5, 10, 20, 25};
    EXPECT_EQ(WinFillRect(hps, &r, CLR_DARKBLUE), TRUE);
    const uint32_t blue = vpm::DefaultColorRgb(CLR_DARKBLUE);
    // The first and last pel inside are tested, then the neighbours to the left, below, right and
    // above: column 20 and row 25 are already outside.
    EXPECT_EQ(TestReadPsPel(hps, 5, 10), blue);
    EXPECT_EQ(TestReadPsPel(hps, 19, 24), blue);
    EXPECT_EQ(TestReadPsPel(hps, 4, 10), 0xFFFFFFu);
    EXPECT_EQ(TestReadPsPel(hps, 5, 9), 0xFFFFFFu);
    EXPECT_EQ(TestReadPsPel(hps, 20, 24), 0xFFFFFFu);
    EXPECT_EQ(TestReadPsPel(hps, 19, 25), 0xFFFFFFu);
    GpiDestroyPS(hps);
    TestDestroySurfaceDC(hdc);
}
