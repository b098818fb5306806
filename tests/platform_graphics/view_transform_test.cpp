/*
 * Checks how a ViewTransform turns world coordinates into device ones, through a 16.16 matrix with
 * a whole-pel translation and through a page-to-viewport scaling. Expected works out the matrix
 * part independently for the broad sweeps, while small tables give single points worked out by
 * hand. Each test builds its own transform, which starts as the identity, so no state carries over
 * between them.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "platform/graphics/view_transform.h"

namespace {

using vpm::DevicePoint;
using vpm::ViewTransform;

// Scale and translation only: 65536 is a factor of 1.0, the shear elements are 0, and the last
// column 0, 0, 1 keeps the matrix free of perspective.
MATRIXLF Matrix(FIXED m11, FIXED m22, LONG m31, LONG m32) { return MATRIXLF{m11, 0, 0, 0, m22, 0, m31, m32, 1}; }

// The placement rule worked out in long double: the 16.16 product rounded
// to nearest (halves up), then the translation.
int64_t Expected(long long world, long long fx, long long offset) {
    // For world 858, fx 14979 and offset 343 the product is 196.11, which rounds to 196 and gives
    // 539. The products reach 2^62 in the extreme cases, more than a double can hold exactly.
    return static_cast<int64_t>(std::floor(static_cast<long double>(world) * fx / 65536.0L + 0.5L)) + offset;
}

TEST(ViewTransform, IdentityByDefault) {
    ViewTransform t;
    for (LONG v : {0, 1, -1, 639, INT_MIN, INT_MAX}) {
        const DevicePoint p = t.apply(v, v);
        EXPECT_EQ(p.x, v);
        EXPECT_EQ(p.y, v);
    }
}

TEST(ViewTransform, HenonWindowOnA640By480Picture) {
    ViewTransform t;
    ASSERT_TRUE(t.setMatrix(Matrix(14979, 31457, 343, 240), 9));
    struct Case {
        LONG x, y;
        int64_t px, py;
    };
    // The world window (-1500, -500)-(1300, 500) fills the picture; the
    // first Hénon point lands inside it.
    const Case cases[] = {
        {0, 0, 343, 240},        {-1500, -500, 0, 0},     {1300, 500, 640, 480},
        {-649, 449, 195, 456},   {858, -194, 539, 147},   {1, 1, 343, 240},
        {-1, -1, 343, 240},      {3, 2, 344, 241},
    };
    // The literal results guard against a mistake shared by apply and Expected, so both are
    // compared with the same points.
    for (const Case& c : cases) {
        const DevicePoint p = t.apply(c.x, c.y);
        EXPECT_EQ(p.x, c.px) << c.x;
        EXPECT_EQ(p.y, c.py) << c.y;
        EXPECT_EQ(p.x, Expected(c.x, 14979, 343));
        EXPECT_EQ(p.y, Expected(c.y, 31457, 240));
    }
}

TEST(ViewTransform, MatchesTheRuleOverAGridAndAtTheExtremes) {
    const MATRIXLF matrices[] = {Matrix(14979, 31457, 343, 240), Matrix(1048, 786, 320, 240),
                                 Matrix(27962, 20971, 320, 240), Matrix(-65536, 65536 * 3, -7, 9),
                                 Matrix(INT_MAX, INT_MIN, INT_MAX, INT_MIN)};
    // The values sit at the ends of the 32-bit range and on both sides of 0 and of 32768, where
    // sign and carry mistakes would show.
    const LONG values[] = {INT_MIN, INT_MIN + 1, -100000, -32769, -32768, -1, 0, 1, 32767, 32768, 99999, INT_MAX};
    for (const MATRIXLF& m : matrices) {
        ViewTransform t;
        ASSERT_TRUE(t.setMatrix(m, 9));
        for (LONG x : values)
            for (LONG y : values) {
                const DevicePoint p = t.apply(x, y);
                EXPECT_EQ(p.x, Expected(x, m.fxM11, m.lM31)) << x;
                EXPECT_EQ(p.y, Expected(y, m.fxM22, m.lM32)) << y;
            }
    }
}

TEST(ViewTransform, ShearElementsTakePart) {
    ViewTransform t;
    ASSERT_TRUE(t.setMatrix(MATRIXLF{65536, 65536, 0, 2 * 65536, 65536, 0, 10, 20, 1}, 9));
    const DevicePoint p = t.apply(3, 4);  // x' = 3 + 2·4 + 10, y' = 3 + 4 + 20
    EXPECT_EQ(p.x, 21);
    EXPECT_EQ(p.y, 27);
}

TEST(ViewTransform, RefusesPerspectiveAndKeepsTheOldMatrix) {
    ViewTransform t;
    ASSERT_TRUE(t.setMatrix(Matrix(2 * 65536, 65536, 5, 0), 9));
    // Each matrix breaks exactly one element of the last column: lM13, lM23, then lM33.
    for (MATRIXLF bad : {MATRIXLF{65536, 0, 1, 0, 65536, 0, 0, 0, 1}, MATRIXLF{65536, 0, 0, 0, 65536, 1, 0, 0, 1},
                         MATRIXLF{65536, 0, 0, 0, 65536, 0, 0, 0, 2}}) {
        EXPECT_FALSE(t.setMatrix(bad, 9));
    }
    // A count outside the nine elements is refused as well, even though the matrix itself would
    // do.
    EXPECT_FALSE(t.setMatrix(Matrix(1, 1, 1, 1), 10));
    EXPECT_FALSE(t.setMatrix(Matrix(1, 1, 1, 1), -1));
    // 10 doubled plus 5 is 25, so none of the five refusals touched the matrix set first.
    EXPECT_EQ(t.apply(10, 10).x, 25);
}

TEST(ViewTransform, AShortCountLeavesTheRestAtIdentity) {
    ViewTransform t;
    // Only fxM11 and fxM12 are taken; the translation stays 0.
    ASSERT_TRUE(t.setMatrix(Matrix(3 * 65536, 7 * 65536, 100, 100), 2));
    EXPECT_EQ(t.apply(2, 5).x, 6);
    // y stays 5, where the fxM22 that was passed in would have made it 35.
    EXPECT_EQ(t.apply(2, 5).y, 5);
    const MATRIXLF back = t.matrix();
    EXPECT_EQ(back.fxM11, 3 * 65536);
    EXPECT_EQ(back.fxM22, 65536);
    EXPECT_EQ(back.lM31, 0);
}

TEST(ViewTransform, PageViewportScalesAndMoves) {
    struct Case {
        SIZEL page;
        RECTL viewport;
        LONG x, y;
        int64_t px, py;
    };
    // In the fourth row y is -3 * 50 / 100 = -1.5, which goes down to -2.
    const Case cases[] = {
        {{640, 480}, {0, 0, 640, 480}, 17, 33, 17, 33},      // one unit per pel
        {{0, 0}, {0, 0, 640, 480}, 17, 33, 17, 33},          // no page size: identity
        {{100, 100}, {0, 0, 200, 50}, 10, 10, 20, 5},        // x doubled, y halved
        {{100, 100}, {0, 0, 200, 50}, -3, -3, -6, -2},       // floor, not truncation
        {{100, 100}, {50, 60, 150, 160}, 10, 10, 60, 70},    // moved
    };
    for (const Case& c : cases) {
        ViewTransform t;
        t.setPageViewport(c.page, c.viewport);
        const DevicePoint p = t.apply(c.x, c.y);
        EXPECT_EQ(p.x, c.px);
        EXPECT_EQ(p.y, c.py);
    }
}

TEST(ViewTransform, AHugeMagnificationIsPinnedNotOverflowed) {
    ViewTransform t;
    ASSERT_TRUE(t.setMatrix(Matrix(INT_MAX, INT_MAX, INT_MAX, INT_MAX), 9));
    // The matrix alone takes INT_MAX to about 2^46. Stretching a page of one unit over almost 2^32
    // pels brings that to about 2^78, far beyond int64_t.
    t.setPageViewport(SIZEL{1, 1}, RECTL{INT_MIN, INT_MIN, INT_MAX, INT_MAX});
    const DevicePoint hi = t.apply(INT_MAX, INT_MAX);
    const DevicePoint lo = t.apply(INT_MIN, INT_MIN);
    EXPECT_EQ(hi.x, vpm::kDeviceCoordinateLimit);
    EXPECT_EQ(lo.y, -vpm::kDeviceCoordinateLimit);
}

}  // namespace
