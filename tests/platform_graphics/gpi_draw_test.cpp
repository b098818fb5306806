// Erase, colours, the view matrix, pels and lines, read back as pels.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <set>
#include <utility>

#include "gpi_fixture.h"
#include "platform/graphics/default_colors.h"
#include "platform/graphics/device.h"
#include "tests/support/area_context.h"
#include "platform/graphics/surface.h"

namespace {

// Draws pels and lines through the Gpi calls and compares what reads back with positions worked
// out by hand or by a rounding rule. A point goes through the view matrix, then the page viewport,
// and is clipped at the edge of the device. The small helpers make the calls and check their
// results, so the test bodies are left with coordinates and expected colours. Later tests change a
// space's state between two pels, or draw into part of a shared surface and look at the damage
// recorded under its mutex.
void SetMatrix(HPS hps, FIXED m11, FIXED m22, LONG m31, LONG m32) {
    // The scales are 16.16 fixed point, so 65536 stands for 1, while the offsets m31 and m32 are
    // whole pels.
    MATRIXLF m{m11, 0, 0, 0, m22, 0, m31, m32, 1};
    ASSERT_TRUE(GpiSetDefaultViewMatrix(hps, 9, &m, TRANSFORM_REPLACE));
}

// GPI_OK is expected for points off the picture too: dropping a pel is not an error.
void Pel(HPS hps, LONG x, LONG y) {
    POINTL p{x, y};
    EXPECT_EQ(GpiSetPel(hps, &p), GPI_OK);
}

// GpiLine takes only the end point, so the start has to be made current with GpiMove first;
// afterwards the end point is the current position.
void Line(HPS hps, LONG x0, LONG y0, LONG x1, LONG y1) {
    POINTL a{x0, y0}, b{x1, y1};
    EXPECT_TRUE(GpiMove(hps, &a));
    EXPECT_EQ(GpiLine(hps, &b), GPI_OK);
}

TEST(GpiDraw, EraseFillsTheWholeDeviceWithTheBackground) {
    MemoryPicture picture(40, 30);
    GpiSetColor(picture.hps, CLR_RED);
    Line(picture.hps, 0, 0, 39, 29);
    Pel(picture.hps, 5, 20);
    // Without this check the erase test would also pass if nothing had been drawn.
    ASSERT_LT(CountPels(picture.pels(), kWhite), 40u * 30u);
    GpiSetBackColor(picture.hps, CLR_BLUE);  // erase uses the reset background, not this
    EXPECT_TRUE(GpiErase(picture.hps));
    EXPECT_EQ(CountPels(picture.pels(), kWhite), 40u * 30u);

    WindowSurface window(20, 10);
    GpiSetColor(window.hps, CLR_GREEN);
    Line(window.hps, 0, 5, 19, 5);
    // Row 11 exists only after the resize from 20 x 10 to 25 x 12, so the erase must go by the
    // present size and not by the one the space was created with.
    ASSERT_TRUE(TestResizeSurfaceDC(window.hdc, 25, 12));
    Line(window.hps, 0, 11, 24, 11);
    EXPECT_TRUE(GpiErase(window.hps));
    const TESTPELS pels = window.pels();
    EXPECT_EQ(pels.cx, 25);
    EXPECT_EQ(CountPels(pels, kWhite), 25u * 12u);
}

// The colours run from -5 to 15, and index + 5 gives each its own column from 0 to 20. Reading
// back in a second loop also shows that a later change of colour leaves earlier pels alone.
TEST(GpiDraw, PelsTakeTheColourOfTheDefaultTable) {
    MemoryPicture picture(32, 2);
    for (LONG index = CLR_FALSE; index <= CLR_PALEGRAY; ++index) {
        ASSERT_TRUE(GpiSetColor(picture.hps, index));
        EXPECT_EQ(TestQueryColor(picture.hps), index);
        Pel(picture.hps, index + 5, 0);
    }
    for (LONG index = CLR_FALSE; index <= CLR_PALEGRAY; ++index) {
        EXPECT_EQ(picture.pel(index + 5, 0), vpm::DefaultColorRgb(index)) << index;
    }
    // An index outside the table is refused and the colour stays.
    for (LONG bad : {-6, 16, 255, INT_MIN}) EXPECT_FALSE(GpiSetColor(picture.hps, bad));
    EXPECT_EQ(TestQueryColor(picture.hps), CLR_PALEGRAY);
}

TEST(GpiDraw, TheFirstColourIsNeutral) {
    MemoryPicture picture(4, 4);
    Pel(picture.hps, 1, 1);
    EXPECT_EQ(picture.pel(1, 1), vpm::DefaultColorRgb(CLR_NEUTRAL));
}

// The scales are about 0.2286 and 0.48. For x = -1500 the product is -342.84, which rounds to
// -343, and adding the offset 343 gives column 0. For y = 497 it is 238.56, which rounds to 239
// and gives row 479, the top one.
TEST(GpiDraw, ViewMatrixPlacesWorldPointsOnPels) {
    // The Hénon window on a 640 × 480 picture.
    MemoryPicture picture(640, 480);
    SetMatrix(picture.hps, 14979, 31457, 343, 240);
    GpiSetColor(picture.hps, CLR_DARKBLUE);
    struct Case {
        LONG x, y, px, py;
    };
    const Case cases[] = {{0, 0, 343, 240}, {-1500, -500, 0, 0}, {-649, 449, 195, 456}, {858, -194, 539, 147},
                          {1296, 497, 639, 479}};
    for (const Case& c : cases) Pel(picture.hps, c.x, c.y);
    const TESTPELS pels = picture.pels();
    for (const Case& c : cases) EXPECT_EQ(pels.at(c.px, c.py), 0x000080u) << c.x << "," << c.y;
    // The exact count shows that the five points hit five different pels and that nothing else was
    // coloured.
    EXPECT_EQ(CountPels(pels, 0x000080), std::size(cases));
    // Device y runs upward: the pel at device row 0 is the bitmap's bottom row.
    EXPECT_EQ(TestReadBitmapPel(picture.hbm, 0, 0), 0x000080u);
    EXPECT_EQ(TestReadBitmapPel(picture.hbm, 0, 479), kWhite);
}

// Wild matrices and coordinates: each point lands where the rule puts it,
// and the ones off the bitmap are dropped.
TEST(GpiDraw, ExtremeMatricesAndCoordinatesLandByTheRuleOrAreDropped) {
    // With the first two matrices none of the points lands on the bitmap, so they only show that
    // huge products and offsets do not wrap round into it. The third shrinks a million units to 15
    // pels, and the fourth mirrors x.
    const MATRIXLF matrices[] = {{INT_MAX, 0, 0, 0, INT_MAX, 0, INT_MAX, INT_MAX, 1},
                                 {INT_MIN, 0, 0, 0, INT_MIN, 0, INT_MIN, INT_MIN, 1},
                                 {1, 0, 0, 0, 1, 0, 25, 20, 1},
                                 {-65536, 0, 0, 0, 65536 / 1000, 0, 49, 20, 1}};
    const LONG values[] = {INT_MIN, INT_MIN + 1, -1000000, -49, -1, 0, 1, 49, 1000000, INT_MAX};
    // Scale, round to the nearest pel with halves going up, then add the offset. The sum is formed
    // in long long, because a LONG could not hold the results for the extreme inputs. Taking the
    // floor matters below zero: -1000000 at scale 1/65536 is -15.26, plus 0.5 is -14.76, and the
    // floor is -15.
    auto rule = [](long long w, long long fx, long long offset) {
        return static_cast<long long>(std::floor(static_cast<long double>(w) * fx / 65536.0L + 0.5L)) + offset;
    };
    for (MATRIXLF m : matrices) {
        MemoryPicture picture(50, 40);
        GpiSetColor(picture.hps, CLR_RED);
        ASSERT_TRUE(GpiSetDefaultViewMatrix(picture.hps, 9, &m, TRANSFORM_REPLACE));
        // A set, because several points can share a pel. With the third matrix -49, -1, 0, 1 and
        // 49 all scale to 0, so 49 of the 100 points fall inside but colour only 9 pels: columns
        // 10, 25 and 40 in rows 5, 20 and 35.
        std::set<std::pair<long long, long long>> inside;
        for (LONG x : values)
            for (LONG y : values) {
                POINTL p{x, y};
                EXPECT_EQ(GpiSetPel(picture.hps, &p), GPI_OK);
                const long long px = rule(x, m.fxM11, m.lM31), py = rule(y, m.fxM22, m.lM32);
                if (px >= 0 && px < 50 && py >= 0 && py < 40) inside.insert({px, py});
            }
        const TESTPELS pels = picture.pels();
        for (const auto& [px, py] : inside) EXPECT_EQ(pels.at(static_cast<LONG>(px), static_cast<LONG>(py)), 0xFF0000u);
        EXPECT_EQ(CountPels(pels, 0xFF0000), inside.size());
    }
}

TEST(GpiDraw, PointsAndLinesJustOffThePictureChangeNothing) {
    MemoryPicture picture(50, 40);
    GpiSetColor(picture.hps, CLR_RED);
    // Every value lies outside both the columns 0 to 49 and the rows 0 to 39, so each pair is off
    // the picture in both directions.
    const LONG far[] = {INT_MIN, -1000000, -1, 50, 1000000, INT_MAX};
    for (LONG x : far)
        for (LONG y : far) Pel(picture.hps, x, y);
    // Lines along each edge, one pel outside, from far away to far away.
    for (LONG x : {-1L, 50L}) Line(picture.hps, x, INT_MIN, x, INT_MAX);
    // INT_MIN to INT_MAX spans 4294967295, more than a LONG holds, so clipping must not work out
    // the length of such a line in 32 bits.
    for (LONG y : {-1L, 40L}) Line(picture.hps, INT_MIN, y, INT_MAX, y);
    // A diagonal that passes beside the upper-left corner.
    Line(picture.hps, -1000000000, -1000000000 + 41, 1000000000, 1000000000 + 41);
    EXPECT_EQ(CountPels(picture.pels(), kWhite), 50u * 40u);
}

TEST(GpiDraw, LinesIncludeBothEndsAndMoveTheCurrentPosition) {
    MemoryPicture picture(30, 30);
    GpiSetColor(picture.hps, CLR_RED);
    Line(picture.hps, 10, 10, 20, 10);
    // Columns 9 and 21 are included to show that the line stops exactly at its ends.
    for (LONG x = 9; x <= 21; ++x) EXPECT_EQ(picture.pel(x, 10) == 0xFF0000u, x >= 10 && x <= 20) << x;
    // The end point is current: the next line starts there.
    POINTL next{20, 25};
    EXPECT_EQ(GpiLine(picture.hps, &next), GPI_OK);
    for (LONG y = 10; y <= 25; ++y) EXPECT_EQ(picture.pel(20, y), 0xFF0000u) << y;
    // The second line covers 16 pels, but its first, (20, 10), is also the last of the first line,
    // so it adds 15.
    EXPECT_EQ(CountPels(picture.pels(), 0xFF0000), 11u + 15u);
}

// Both axes run one pel past an edge: x = 1300 lands in column 640 and y = 500 in row 480, while
// the last valid ones are 639 and 479. The clipped lines must still fill the full width and
// height.
TEST(GpiDraw, AxesLikeARunsAreClippedToThePicture) {
    // The Hénon axes: x from -1500 to 1300, y from -500 to 500, through the origin.
    MemoryPicture picture(640, 480);
    SetMatrix(picture.hps, 14979, 31457, 343, 240);
    GpiSetColor(picture.hps, CLR_RED);
    Line(picture.hps, 0, -500, 0, 500);
    Line(picture.hps, -1500, 0, 1300, 0);
    const TESTPELS pels = picture.pels();
    for (LONG x = 0; x < 640; ++x) EXPECT_EQ(pels.at(x, 240), 0xFF0000u) << x;
    for (LONG y = 0; y < 480; ++y) EXPECT_EQ(pels.at(343, y), 0xFF0000u) << y;
    // The axes cross at (343, 240), which is counted once.
    EXPECT_EQ(CountPels(pels, 0xFF0000), 640u + 480u - 1u);
}

// Clipping must not shift the line: the visible part has to be the same pels, (0, 0) to (99, 99),
// that the whole line would pass through.
TEST(GpiDraw, ALineFromFarOutsideDrawsItsVisiblePart) {
    MemoryPicture picture(100, 100);
    GpiSetColor(picture.hps, CLR_GREEN);
    Line(picture.hps, -1000000000, -1000000000, 1000000000, 1000000000);
    const TESTPELS pels = picture.pels();
    for (LONG i = 0; i < 100; ++i) EXPECT_EQ(pels.at(i, i), 0x00FF00u) << i;
    EXPECT_EQ(CountPels(pels, 0x00FF00), 100u);
}

TEST(GpiDraw, PageViewportScalesPageUnits) {
    MemoryPicture picture(100, 100);
    RECTL viewport{0, 0, 50, 50};  // the 100 × 100 page on a quarter of the bitmap
    ASSERT_TRUE(GpiSetPageViewport(picture.hps, &viewport));
    GpiSetColor(picture.hps, CLR_BLUE);
    // 60 * 50 / 100 = 30 and 80 * 50 / 100 = 40.
    Pel(picture.hps, 60, 80);
    EXPECT_EQ(picture.pel(30, 40), 0x0000FFu);
    // Left equals right, so the width is zero although the height is 10.
    RECTL empty{10, 10, 10, 20};
    EXPECT_FALSE(GpiSetPageViewport(picture.hps, &empty));
}

// A thread setting pel after pel keeps what it took for the last one; each
// change to what a pel depends on, made between two pels, counts for the
// second.
TEST(GpiDraw, EachChangeBetweenTwoPelsCountsForTheSecond) {
    MemoryPicture picture(40, 30);
    BITMAPINFOHEADER header{12, 40, 30, 1, 24};
    const HBITMAP other = GpiCreateBitmap(picture.hps, &header, 0, nullptr, nullptr);
    ASSERT_NE(other, NULLHANDLE);
    MemoryPicture second(40, 30);
    // The constants stay as they are; each step hands the call its own local copy.
    const MATRIXLF identity{65536, 0, 0, 0, 65536, 0, 0, 0, 1};
    const MATRIXLF shifted{65536, 0, 0, 0, 65536, 0, 10, 5, 1};
    const RECTL whole{0, 0, 40, 30}, half{0, 0, 20, 15};

    struct Step {
        const char* what;
        std::function<void()> change;
        HPS hps;         // the pel (3, 2) is set through this space
        HBITMAP hbm;     // and read back from this bitmap
        LONG x, y;       // at this pel
        ULONG rgb;
    };
    // The steps build on each other and cannot be reordered: red set in the second step still
    // holds in the third and fourth, and green set with the other bitmap is expected again in the
    // last two, after the second space has drawn in blue.
    const Step steps[] = {
        {"first pel", [] {}, picture.hps, picture.hbm, 3, 2, 0x000000},
        {"colour", [&] { GpiSetColor(picture.hps, CLR_RED); }, picture.hps, picture.hbm, 3, 2, 0xFF0000},
        {"view matrix",
         [&] {
             MATRIXLF m = shifted;
             GpiSetDefaultViewMatrix(picture.hps, 9, &m, TRANSFORM_REPLACE);
         },
         picture.hps, picture.hbm, 13, 7, 0xFF0000},
        {"page viewport",
         [&] {
             MATRIXLF m = identity;
             GpiSetDefaultViewMatrix(picture.hps, 9, &m, TRANSFORM_REPLACE);
             // The 40 x 30 page shrinks to 20 x 15, so (3, 2) becomes (1.5, 1) and is expected at
             // pel (1, 1).
             RECTL v = half;
             GpiSetPageViewport(picture.hps, &v);
         },
         picture.hps, picture.hbm, 1, 1, 0xFF0000},
        {"another bitmap",
         [&] {
             RECTL v = whole;
             GpiSetPageViewport(picture.hps, &v);
             GpiSetColor(picture.hps, CLR_GREEN);
             GpiSetBitmap(picture.hps, other);
         },
         picture.hps, other, 3, 2, 0x00FF00},
        {"another space", [&] { GpiSetColor(second.hps, CLR_BLUE); }, second.hps, second.hbm, 3, 2, 0x0000FF},
        {"the first space again", [] {}, picture.hps, other, 3, 2, 0x00FF00},
        {"its own bitmap again", [&] { GpiSetBitmap(picture.hps, picture.hbm); }, picture.hps, picture.hbm, 3, 2,
         0x00FF00},
    };
    for (const Step& step : steps) {
        // The erase comes before the change because it reaches only the bitmap selected at that
        // moment. Done after a switch of bitmaps, it would leave the previous step's pel in the
        // old one and spoil the count below.
        GpiErase(picture.hps);
        GpiErase(second.hps);
        step.change();
        POINTL p{3, 2};
        ASSERT_EQ(GpiSetPel(step.hps, &p), GPI_OK) << step.what;
        // All three bitmaps are read, so a pel that went to the previous target is noticed as well
        // as one missing from the right one.
        for (HBITMAP hbm : {picture.hbm, other, second.hbm}) {
            TESTPELS pels;
            ASSERT_TRUE(TestReadBitmapPels(hbm, &pels));
            const bool here = hbm == step.hbm;
            EXPECT_EQ(CountPels(pels, kWhite), here ? 40u * 30u - 1 : 40u * 30u) << step.what;
            if (here) {
                EXPECT_EQ(pels.at(step.x, step.y), step.rgb) << step.what;
            }
        }
    }

    // No bitmap: nothing to draw into, until there is one again.
    GpiSetBitmap(picture.hps, NULLHANDLE);
    POINTL p{3, 2};
    EXPECT_EQ(GpiSetPel(picture.hps, &p), GPI_ERROR);
    GpiSetBitmap(picture.hps, picture.hbm);
    EXPECT_EQ(GpiSetPel(picture.hps, &p), GPI_OK);
    GpiSetBitmap(picture.hps, NULLHANDLE);
    // The last step took this bitmap out of the space, so it is no longer in use and can be
    // deleted.
    EXPECT_TRUE(GpiDeleteBitmap(other));
    GpiSetBitmap(picture.hps, picture.hbm);

    // A window that shrinks: its lower-left pel moves up the surface's rows.
    WindowSurface window(10, 10);
    Pel(window.hps, 1, 1);
    EXPECT_EQ(window.pel(1, 1), 0x000000u);
    // Pel (1, 1) was in surface row 10 - 1 - 1 = 8 and is now in row 5 - 1 - 1 = 3; a row kept
    // from before the resize would miss the smaller surface.
    ASSERT_TRUE(TestResizeSurfaceDC(window.hdc, 5, 5));
    GpiErase(window.hps);
    Pel(window.hps, 1, 1);
    EXPECT_EQ(window.pel(1, 1), 0x000000u);
    EXPECT_EQ(CountPels(window.pels(), kWhite), 5u * 5u - 1);
}

TEST(GpiDraw, ViewMatrixOptionsOtherThanReplaceAreRefused) {
    MemoryPicture picture(10, 10);
    // Had either refused option been applied, the offset 3 would have moved the pel away from (1,
    // 1).
    MATRIXLF m{65536, 0, 0, 0, 65536, 0, 3, 3, 1};
    EXPECT_FALSE(GpiSetDefaultViewMatrix(picture.hps, 9, &m, TRANSFORM_ADD));
    EXPECT_FALSE(GpiSetDefaultViewMatrix(picture.hps, 9, &m, TRANSFORM_PREEMPT));
    Pel(picture.hps, 1, 1);
    EXPECT_EQ(picture.pel(1, 1), 0u) << "the identity stayed";
}

TEST(GpiDraw, DrawingMarksWhatChangedDirtyInSurfaceCoordinates) {
    auto surface = std::make_shared<vpm::Surface>(100, 80, 0xFFFFFF);
    vpm::Damage damage;  // as a host window keeps it
    {
        std::lock_guard lock(surface->mutex());
        surface->attachDamage(&damage);
    }
    // The device is the area x 10..59, y 20..49 of the surface.
    const HDC hdc = vpm::RegisterDeviceContext(std::make_shared<AreaContext>(surface, vpm::PelRect{10, 20, 60, 50}));
    SIZEL page{0, 0};
    const HPS hps = GpiCreatePS(0, hdc, &page, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
    // Taking the damage also empties it, so each check sees only what was drawn since the one
    // before. An empty rectangle stands for no damage.
    auto take = [&] {
        std::lock_guard lock(surface->mutex());
        vpm::PelRect r;
        if (!damage.take(&r)) r = vpm::PelRect{};
        return r;
    };
    struct Want {
        int x0, y0, x1, y1;
    };
    auto check = [&](Want w) {
        const vpm::PelRect r = take();
        EXPECT_EQ(r.x0, w.x0);
        EXPECT_EQ(r.y0, w.y0);
        EXPECT_EQ(r.x1, w.x1);
        EXPECT_EQ(r.y1, w.y1);
    };
    Pel(hps, 0, 0);  // device lower left = surface (10, 49)
    check({10, 49, 11, 50});
    Line(hps, 5, 29, 15, 29);  // the device's top row, surface row 20
    // Columns 5 to 15 become 15 to 25, and the exclusive right bound is one more, 26.
    check({15, 20, 26, 21});
    EXPECT_TRUE(GpiErase(hps));
    check({10, 20, 60, 50});
    Pel(hps, 50, 0);  // off the device: nothing changed
    check({0, 0, 0, 0});
    {
        std::lock_guard lock(surface->mutex());
        EXPECT_EQ(surface->row(49)[10], 0xFFFFFFu) << "erased";
        // Column 9 is just left of the device and row 10 is above it; neither may be touched.
        EXPECT_EQ(surface->row(49)[9], 0xFFFFFFu);
        EXPECT_EQ(surface->row(10)[5], 0xFFFFFFu);
    }
    GpiDestroyPS(hps);
    vpm::UnregisterDeviceContext(hdc);
    std::lock_guard lock(surface->mutex());
    // The damage object is a local that is destroyed before the surface, so the surface must let
    // go of its pointer first.
    surface->attachDamage(nullptr);
}

// The 20 x 20 device loses its left 5 columns and its lower 10 rows. Of the diagonal, device pel
// (10, 10) is the first on the surface, at column 5, row 19.
TEST(GpiDraw, ADeviceHangingOverItsSurfaceEdgeIsClippedToTheSurface) {
    auto surface = std::make_shared<vpm::Surface>(20, 20, 0xFFFFFF);
    const HDC hdc = vpm::RegisterDeviceContext(std::make_shared<AreaContext>(surface, vpm::PelRect{-5, 10, 15, 30}));
    SIZEL page{0, 0};
    const HPS hps = GpiCreatePS(0, hdc, &page, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
    GpiSetColor(hps, CLR_RED);
    Line(hps, 0, 0, 19, 19);
    EXPECT_TRUE(GpiErase(hps));
    GpiSetColor(hps, CLR_BLUE);
    Line(hps, 0, 15, 19, 15);  // device row 15 = surface row 30 - 1 - 15 = 14
    std::lock_guard lock(surface->mutex());
    // Device columns 0 to 19 are surface columns -5 to 14, so the blue line ends at 14.
    for (int x = 0; x < 20; ++x) EXPECT_EQ(surface->row(14)[x], x < 15 ? 0x0000FFu : 0xFFFFFFu) << x;
    for (int x = 0; x < 20; ++x) EXPECT_EQ(surface->row(0)[x], 0xFFFFFFu);
    GpiDestroyPS(hps);
    vpm::UnregisterDeviceContext(hdc);
}

}  // namespace
