// Bit-block transfers: 1:1, compressed, stretched, clipped at both ends,
// degenerate sizes, other raster operations and the transfer count.
#include <gtest/gtest.h>

#include <climits>

#include "gpi_fixture.h"

namespace {

// A picture whose every pel differs: the colour tells where it came from.
void Paint(const MemoryPicture& picture, LONG cx, LONG cy) {
    // Column goes in the low 12 bits and row above them, so pel (3, 2) holds 0x2003. Colours stay
    // distinct only while both sides are at most 4096 pels.
    TESTPELS pels;
    pels.cx = cx;
    pels.cy = cy;
    // Rows are pushed one after another, giving the y * cx + x order that Expected writes in.
    for (LONG y = 0; y < cy; ++y)
        for (LONG x = 0; x < cx; ++x) pels.pels.push_back(static_cast<ULONG>(x) | static_cast<ULONG>(y) << 12);
    ASSERT_TRUE(TestWriteBitmapPels(picture.hbm, pels));
}

// What the target should hold after the transfer, worked out pel by pel:
// target pel t of the rectangle takes source pel s0 + floor(t·sw / tw) on
// each axis, where both lie on their devices; everything else stays.
TESTPELS Expected(const TESTPELS& before, const TESTPELS& source, const POINTL* p) {
    TESTPELS out = before;
    // 128 bits because the huge cases span INT_MIN to INT_MAX: that difference, 4294967295, no
    // longer fits in 32 bits, and the product of two such spans would not fit in a signed 64.
    const __int128 tw = __int128{p[1].x} - p[0].x, th = __int128{p[1].y} - p[0].y;
    const __int128 sw = __int128{p[3].x} - p[2].x, sh = __int128{p[3].y} - p[2].y;
    // An empty or reversed rectangle on either side leaves the target as it was. Returning here
    // also keeps the divisions below from dividing by zero.
    if (tw <= 0 || th <= 0 || sw <= 0 || sh <= 0) return out;
    for (LONG y = 0; y < before.cy; ++y)
        for (LONG x = 0; x < before.cx; ++x) {
            const __int128 tx = __int128{x} - p[0].x, ty = __int128{y} - p[0].y;
            if (tx < 0 || tx >= tw || ty < 0 || ty >= th) continue;
            // tx and sw are not negative here, so the truncating division is a true floor. In
            // part_of_source, x = 13 gives tx = 3, 3 * 40 / 80 = 1, and so source column 31.
            const __int128 sx = p[2].x + tx * sw / tw, sy = p[2].y + ty * sh / th;
            // In source_hangs_off, x = 19 maps to source column -2 and keeps its old pel, while x
            // = 20 maps to column 0 and is copied.
            if (sx < 0 || sx >= source.cx || sy < 0 || sy >= source.cy) continue;
            out.pels[static_cast<size_t>(y) * out.cx + x] = source.at(static_cast<LONG>(sx), static_cast<LONG>(sy));
        }
    return out;
}

void ExpectSame(const TESTPELS& got, const TESTPELS& want) {
    // The sizes must agree first, since the loop below reads both pictures with the bounds of got.
    ASSERT_EQ(got.cx, want.cx);
    ASSERT_EQ(got.cy, want.cy);
    // Counts every differing pel, but only the first five are printed, so a wholly wrong picture
    // doesn't flood the log.
    size_t wrong = 0;
    for (LONG y = 0; y < got.cy; ++y)
        for (LONG x = 0; x < got.cx; ++x)
            if (got.at(x, y) != want.at(x, y) && wrong++ < 5)
                ADD_FAILURE() << "pel " << x << "," << y << " is " << std::hex << got.at(x, y) << " not "
                              << want.at(x, y);
    EXPECT_EQ(wrong, 0u);
}

// The first two points bound the target, the last two the source. In each pair the second corner
// lies just outside the rectangle.
struct BlitCase {
    const char* what;
    LONG windowCx, windowCy;
    POINTL pts[4];
};

// GoogleTest finds this by argument lookup and shows the case's name in place of its raw bytes.
void PrintTo(const BlitCase& c, std::ostream* os) { *os << c.what; }

class BitBltCases : public testing::TestWithParam<BlitCase> {};

TEST_P(BitBltCases, TargetMatchesNearestSampling) {
    const BlitCase& c = GetParam();
    MemoryPicture picture(160, 120);
    Paint(picture, 160, 120);
    WindowSurface window(c.windowCx, c.windowCy);
    GpiSetColor(window.hps, CLR_GREEN);
    POINTL a{0, 0}, b{c.windowCx, c.windowCy};
    GpiMove(window.hps, &a);
    GpiLine(window.hps, &b);  // something for a partial copy to leave alone
    // Taken after the line is drawn, so Expected carries the line over wherever the transfer must
    // not write.
    const TESTPELS before = window.pels();
    // The parameter is const and the call takes a plain POINTL array, so it works on a copy;
    // Expected reads the untouched original.
    POINTL pts[4] = {c.pts[0], c.pts[1], c.pts[2], c.pts[3]};
    EXPECT_EQ(GpiBitBlt(window.hps, picture.hps, 4, pts, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
    ExpectSame(window.pels(), Expected(before, picture.pels(), c.pts));
    // One transfer is counted even in the cases that copy nothing, such as zero_target and
    // wholly_off.
    EXPECT_EQ(TestBlitCount(window.hps), 1u);
}

// In huge_target each window pel falls at the middle of the span: column 0 has tx = 2147483648,
// and times 160 over 4294967295 that is 80, so the window shows source pel (80, 60) throughout. In
// huge_source the steps are so wide that no sample hits the picture: tx = 30 gives column -1 and
// tx = 31 is already millions past the edge. The names become part of the test names, so they must
// be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    GpiBitBlt, BitBltCases,
    testing::Values(
        BlitCase{"one_to_one", 160, 120, {{0, 0}, {160, 120}, {0, 0}, {160, 120}}},
        BlitCase{"compress", 64, 50, {{0, 0}, {64, 50}, {0, 0}, {160, 120}}},
        BlitCase{"compress_odd", 77, 13, {{0, 0}, {77, 13}, {0, 0}, {160, 120}}},
        BlitCase{"stretch", 333, 251, {{0, 0}, {333, 251}, {0, 0}, {160, 120}}},
        BlitCase{"stretch_x_compress_y", 400, 30, {{0, 0}, {400, 30}, {0, 0}, {160, 120}}},
        BlitCase{"part_of_source", 100, 100, {{10, 20}, {90, 70}, {30, 40}, {70, 110}}},
        BlitCase{"target_hangs_off", 50, 40, {{-30, -20}, {70, 60}, {0, 0}, {160, 120}}},
        BlitCase{"source_hangs_off", 80, 80, {{0, 0}, {80, 80}, {-40, 60}, {120, 140}}},
        BlitCase{"one_pel_target", 10, 10, {{4, 4}, {5, 5}, {0, 0}, {160, 120}}},
        BlitCase{"one_pel_source", 30, 20, {{0, 0}, {30, 20}, {17, 9}, {18, 10}}},
        BlitCase{"one_row", 90, 5, {{0, 2}, {90, 3}, {0, 0}, {160, 120}}},
        BlitCase{"huge_target", 60, 40, {{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, {0, 0}, {160, 120}}},
        BlitCase{"huge_source", 60, 40, {{0, 0}, {60, 40}, {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}}},
        BlitCase{"zero_target", 20, 20, {{5, 5}, {5, 15}, {0, 0}, {160, 120}}},
        BlitCase{"negative_target", 20, 20, {{15, 15}, {5, 5}, {0, 0}, {160, 120}}},
        BlitCase{"zero_source", 20, 20, {{0, 0}, {20, 20}, {7, 7}, {7, 30}}},
        BlitCase{"negative_source", 20, 20, {{0, 0}, {20, 20}, {50, 50}, {10, 10}}},
        BlitCase{"empty_window", 0, 0, {{0, 0}, {10, 10}, {0, 0}, {160, 120}}},
        BlitCase{"wholly_off", 20, 20, {{100, 100}, {200, 200}, {0, 0}, {160, 120}}}),
    [](const testing::TestParamInfo<BlitCase>& p) { return std::string(p.param.what); });

TEST(GpiBitBlt, CompressingDropsRowsAndColumnsRatherThanCombining) {
    // Single dark pels on odd columns and rows vanish at half size.
    MemoryPicture picture(100, 100);
    GpiSetColor(picture.hps, CLR_DARKBLUE);
    for (LONG i = 1; i < 100; i += 2) {
        POINTL p{i, 99 - i};
        GpiSetPel(picture.hps, &p);
    }
    WindowSurface window(50, 50);
    // Target column t reads source column 2t, so the odd columns, which hold all 50 dark pels, are
    // never read. Averaging or combining would leave traces and fail the white count.
    POINTL pts[4] = {{0, 0}, {50, 50}, {0, 0}, {100, 100}};
    ASSERT_EQ(GpiBitBlt(window.hps, picture.hps, 4, pts, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
    EXPECT_EQ(CountPels(window.pels(), kWhite), 50u * 50u);
    // ...and a stretch by 3 repeats each pel as a 3 × 3 block.
    WindowSurface big(300, 300);
    POINTL up[4] = {{0, 0}, {300, 300}, {0, 0}, {100, 100}};
    ASSERT_EQ(GpiBitBlt(big.hps, picture.hps, 4, up, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
    EXPECT_EQ(CountPels(big.pels(), 0x000080), 50u * 9u);
    // The pel set for i = 1 is at (1, 98), so its block covers columns 3 to 5 and rows 294 to 296.
    for (LONG dy = 0; dy < 3; ++dy)
        for (LONG dx = 0; dx < 3; ++dx) EXPECT_EQ(big.pel(3 + dx, 3 * 98 + dy), 0x000080u);
}

TEST(GpiBitBlt, ThreePointsCopyWithoutStretching) {
    MemoryPicture picture(40, 30);
    Paint(picture, 40, 30);
    WindowSurface window(40, 30);
    const TESTPELS before = window.pels();
    POINTL three[3] = {{5, 6}, {25, 16}, {10, 2}};
    ASSERT_EQ(GpiBitBlt(window.hps, picture.hps, 3, three, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
    // The same transfer written with four points: the source takes the target's 20 × 10 size, so
    // its far corner is (10 + 20, 2 + 10).
    const POINTL four[4] = {{5, 6}, {25, 16}, {10, 2}, {30, 12}};
    ExpectSame(window.pels(), Expected(before, picture.pels(), four));
}

TEST(GpiBitBlt, TheSourcesViewMatrixDoesNotMatter) {
    MemoryPicture picture(40, 30);
    Paint(picture, 40, 30);
    // In 16.16 fixed point this scales by 3 and 2, then shifts by 17 and -5. Source points run
    // through it would pick other pels, and the exact comparison below would fail.
    MATRIXLF m{3 * 65536, 0, 0, 0, 2 * 65536, 0, 17, -5, 1};
    ASSERT_TRUE(GpiSetDefaultViewMatrix(picture.hps, 9, &m, TRANSFORM_REPLACE));
    WindowSurface window(40, 30);
    POINTL pts[4] = {{0, 0}, {40, 30}, {0, 0}, {40, 30}};
    ASSERT_EQ(GpiBitBlt(window.hps, picture.hps, 4, pts, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
    ExpectSame(window.pels(), picture.pels());
}

TEST(GpiBitBlt, WithinOneSurfaceOverlapsCopyFromTheOldPels) {
    MemoryPicture picture(60, 40);
    Paint(picture, 60, 40);
    const TESTPELS before = picture.pels();
    const POINTL cases[][4] = {{{5, 3}, {55, 38}, {0, 0}, {50, 35}},    // shift up-right
                               {{0, 0}, {50, 35}, {5, 3}, {55, 38}},    // shift down-left
                               {{0, 0}, {60, 40}, {10, 10}, {40, 30}}};  // stretch over itself
    for (const auto& c : cases) {
        // Each case starts from the painted pels again, because the one before has overwritten
        // them.
        ASSERT_TRUE(TestWriteBitmapPels(picture.hbm, before));
        POINTL pts[4] = {c[0], c[1], c[2], c[3]};
        ASSERT_EQ(GpiBitBlt(picture.hps, picture.hps, 4, pts, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
        // The old pels serve as both target and source. In the first shift (10, 6) must get what
        // (5, 3) held before the call, though (5, 3) is itself overwritten with the pel of (0, 0).
        ExpectSame(picture.pels(), Expected(before, before, c));
    }
}

TEST(GpiBitBlt, ZeroAndOneFillWithoutASource) {
    WindowSurface window(20, 20);
    POINTL pts[2] = {{2, 3}, {12, 8}};
    ASSERT_EQ(GpiBitBlt(window.hps, NULLHANDLE, 2, pts, ROP_ZERO, BBO_IGNORE), GPI_OK);
    const TESTPELS p = window.pels();
    for (LONG y = 0; y < 20; ++y)
        for (LONG x = 0; x < 20; ++x) {
            // The far corner is left out, so the fill covers 10 × 5 pels.
            const bool inside = x >= 2 && x < 12 && y >= 3 && y < 8;
            EXPECT_EQ(p.at(x, y), inside ? 0x000000u : kWhite) << x << "," << y;
        }
    // Reaches beyond the window on all sides; the fill is clipped and must turn the 50 black pels
    // white again.
    POINTL all[2] = {{-100, -100}, {100, 100}};
    ASSERT_EQ(GpiBitBlt(window.hps, NULLHANDLE, 2, all, ROP_ONE, BBO_IGNORE), GPI_OK);
    EXPECT_EQ(CountPels(window.pels(), kWhite), 400u);
    EXPECT_EQ(TestBlitCount(window.hps), 2u);
}

TEST(GpiBitBlt, RefusedCallsChangeNothingAndAreNotCounted) {
    MemoryPicture picture(20, 20);
    Paint(picture, 20, 20);
    WindowSurface window(20, 20);
    POINTL pts[4] = {{0, 0}, {20, 20}, {0, 0}, {20, 20}};
    // Refused in turn: a raster operation not taken, a copy with no source rectangle, too many
    // points, and a copy with no source space. No painted pel is white, so any that got through
    // would lower the white count below.
    EXPECT_EQ(GpiBitBlt(window.hps, picture.hps, 4, pts, 0x0055 /* invert */, BBO_IGNORE), GPI_ERROR);
    EXPECT_EQ(GpiBitBlt(window.hps, picture.hps, 2, pts, ROP_SRCCOPY, BBO_IGNORE), GPI_ERROR);
    EXPECT_EQ(GpiBitBlt(window.hps, picture.hps, 5, pts, ROP_SRCCOPY, BBO_IGNORE), GPI_ERROR);
    EXPECT_EQ(GpiBitBlt(window.hps, NULLHANDLE, 4, pts, ROP_SRCCOPY, BBO_IGNORE), GPI_ERROR);
    EXPECT_EQ(CountPels(window.pels(), kWhite), 400u);
    EXPECT_EQ(TestBlitCount(window.hps), 0u);
}

TEST(GpiBitBlt, CountsEveryAcceptedTransferUntilReset) {
    MemoryPicture picture(20, 20);
    WindowSurface window(10, 10);
    POINTL pts[4] = {{0, 0}, {10, 10}, {0, 0}, {20, 20}};
    // The target rectangle is empty, the source is not.
    POINTL none[4] = {{0, 0}, {0, 0}, {0, 0}, {20, 20}};
    for (int i = 0; i < 3; ++i) GpiBitBlt(window.hps, picture.hps, 4, pts, ROP_SRCCOPY, BBO_IGNORE);
    GpiBitBlt(window.hps, picture.hps, 4, none, ROP_SRCCOPY, BBO_IGNORE);  // copies nothing, still counted
    EXPECT_EQ(TestBlitCount(window.hps), 4u);
    EXPECT_EQ(TestBlitCount(picture.hps), 0u) << "counted on the target only";
    TestResetBlitCount(window.hps);
    EXPECT_EQ(TestBlitCount(window.hps), 0u);
    // Counting goes on from zero after a reset, so the next transfer makes it 1.
    GpiBitBlt(window.hps, picture.hps, 4, pts, ROP_SRCCOPY, BBO_IGNORE);
    EXPECT_EQ(TestBlitCount(window.hps), 1u);
}

TEST(GpiBitBlt, AfterAResizeTheCopyFillsTheNewSize) {
    MemoryPicture picture(64, 48);
    Paint(picture, 64, 48);
    WindowSurface window(32, 24);
    ASSERT_TRUE(TestResizeSurfaceDC(window.hdc, 96, 72));
    // Read after the resize, so that Expected works at 96 × 72. The copy then stretches by one and
    // a half: columns 0 and 1 show source column 0, column 2 shows column 1.
    const TESTPELS before = window.pels();
    ASSERT_EQ(before.cx, 96);
    POINTL pts[4] = {{0, 0}, {96, 72}, {0, 0}, {64, 48}};
    ASSERT_EQ(GpiBitBlt(window.hps, picture.hps, 4, pts, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
    ExpectSame(window.pels(), Expected(before, picture.pels(), pts));
}

}  // namespace
