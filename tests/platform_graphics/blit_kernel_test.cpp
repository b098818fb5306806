/*
 * Checks the index tables of a nearest-pel stretch and the copy that reads through such lists,
 * each against a plain per-element formula. The copy gets hand-written lists, so the two tests do
 * not depend on each other.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/graphics/blit_kernel.h"

namespace {

TEST(NearestIndexTable, FollowsFloorOfTheScaledIndex) {
    struct Case {
        int64_t tLo, tHi, tw, sw, s0;
    };
    const Case cases[] = {{0, 9, 10, 10, 0},   {0, 99, 100, 37, 5},  {0, 36, 37, 100, -3},
                          {13, 20, 21, 1, 7},  {0, 0, 1, 1000, 0},   {4000, 4100, 4294967295LL, 1920, 0},
                          {0, 1079, 1080, 1080, 0}};
    for (const Case& c : cases) {
        const std::vector<int> table = vpm::NearestIndexTable(c.tLo, c.tHi, c.tw, c.sw, c.s0);
        ASSERT_EQ(table.size(), static_cast<size_t>(c.tHi - c.tLo + 1));
        for (int64_t t = c.tLo; t <= c.tHi; ++t) {
            // The offset is added after the division, so a negative one does not change the
            // rounding: t 36 of 37 onto 100 from -3 gives 97 - 3 = 94.
            const int64_t expected = c.s0 + static_cast<int64_t>((static_cast<__int128>(t) * c.sw) / c.tw);
            EXPECT_EQ(table[t - c.tLo], expected) << t;
        }
    }
    // A reversed range or a zero extent on either side gives an empty table.
    EXPECT_TRUE(vpm::NearestIndexTable(5, 4, 10, 10, 0).empty());
    EXPECT_TRUE(vpm::NearestIndexTable(0, 4, 0, 10, 0).empty());
    EXPECT_TRUE(vpm::NearestIndexTable(0, 4, 10, 0, 0).empty());
}

TEST(StretchCopyOfIndexLists, EveryTargetPelTakesItsSourcePel) {
    const int sw = 7, sh = 5, dw = 12, dh = 9;
    // Each source pel holds its own row and column, at most 0x406, so none equals the 0xEEEEEE
    // background.
    std::vector<uint32_t> src(sw * sh), dst(dw * dh, 0xEEEEEE);
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < sw; ++x) src[y * sw + x] = static_cast<uint32_t>(y << 8 | x);
    struct Layout {
        std::vector<int> cols, rows;
    };
    const Layout layouts[] = {
        {{0, 1, 2, 3, 4, 5, 6}, {0, 1, 2, 3, 4}},        // 1:1
        {{0, 0, 1, 1, 2, 2, 3, 3}, {0, 0, 0, 2, 2, 4}},  // repeats
        {{6, 4, 2, 0}, {4, 3}},                          // drops, any order
        {{3}, {1}},
    };
    for (const Layout& l : layouts) {
        // A smaller layout would otherwise find the previous one's pels around it.
        std::fill(dst.begin(), dst.end(), 0xEEEEEE);
        vpm::StretchCopy(vpm::ConstPelPlane{src.data(), sw}, vpm::PelPlane{dst.data(), dw}, 2, l.cols, 1, l.rows);
        for (int y = 0; y < dh; ++y)
            for (int x = 0; x < dw; ++x) {
                const bool inside = x >= 2 && x < 2 + static_cast<int>(l.cols.size()) && y >= 1 &&
                                    y < 1 + static_cast<int>(l.rows.size());
                // In the second layout, target (5, 4) takes row 2, column 1: 0x201.
                const uint32_t want = inside ? src[l.rows[y - 1] * sw + l.cols[x - 2]] : 0xEEEEEE;
                ASSERT_EQ(dst[y * dw + x], want) << x << "," << y;
            }
    }
}

}  // namespace
