/*
 * Checks a line rasteriser that hands each pel to a callback and works in 64-bit coordinates with
 * an inclusive clip rectangle. A helper collects the pels in drawing order and compares their
 * number with the returned count. Unclipped lines are first checked for their ends, steps and
 * closeness to the ideal line, and then serve as the reference for clipped ones. Very distant ends
 * show that clipping chooses the same pels without walking the whole line.
 */
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <utility>
#include <vector>

#include "platform/graphics/line_raster.h"

namespace {

using vpm::LineClip;
using vpm::RasterLine;
using Pel = std::pair<int64_t, int64_t>;

std::vector<Pel> Draw(int64_t x0, int64_t y0, int64_t x1, int64_t y1, const LineClip& clip) {
    std::vector<Pel> pels;
    const int64_t n = RasterLine(x0, y0, x1, y1, clip, [&](int64_t x, int64_t y) { pels.emplace_back(x, y); });
    EXPECT_EQ(n, static_cast<int64_t>(pels.size()));
    return pels;
}

// Far wider than the coordinates of the tests that use it, so nothing is cut off.
constexpr LineClip kEverything{-100000, -100000, 100000, 100000};

TEST(LineRaster, BothEndsAreDrawnAndEveryStepMovesOnePel) {
    const int64_t ends[][4] = {{0, 0, 10, 0}, {10, 0, 0, 0}, {3, 3, 3, 9}, {0, 0, 7, 7}, {0, 0, 10, 3},
                               {5, -2, -9, 4}, {-1, 20, 2, -13}, {4, 4, 4, 4}};
    for (const auto& e : ends) {
        const std::vector<Pel> pels = Draw(e[0], e[1], e[2], e[3], kEverything);
        ASSERT_FALSE(pels.empty());
        EXPECT_EQ(pels.front(), Pel(e[0], e[1]));
        EXPECT_EQ(pels.back(), Pel(e[2], e[3]));
        // The longer direction sets the number of pels: (5, -2) to (-9, 4) spans 14 by 6 and so
        // takes 15.
        const int64_t major = std::max(std::abs(e[2] - e[0]), std::abs(e[3] - e[1]));
        EXPECT_EQ(static_cast<int64_t>(pels.size()), major + 1);
        for (size_t i = 1; i < pels.size(); ++i) {
            EXPECT_LE(std::abs(pels[i].first - pels[i - 1].first), 1);
            EXPECT_LE(std::abs(pels[i].second - pels[i - 1].second), 1);
        }
    }
}

TEST(LineRaster, PelsAreTheNearestToTheIdealLine) {
    // For an x-major line every pel is within half a pel of the ideal y.
    const std::vector<Pel> pels = Draw(0, 0, 13, 5, kEverything);
    for (const Pel& p : pels) {
        const double ideal = p.first * 5.0 / 13.0;
        EXPECT_LE(std::abs(p.second - ideal), 0.5) << p.first;
    }
}

TEST(LineRaster, ClippingKeepsExactlyThePelsOfTheWholeLineThatAreInside) {
    // The fixed seed repeats the same lines in each run, so a failure can be reproduced.
    std::mt19937 random(20240601);
    std::uniform_int_distribution<int64_t> coord(-300, 300);
    // The bounds are inclusive, so {0, 0, 0, 0} is a single pel and not an empty clip.
    const LineClip clips[] = {{0, 0, 99, 99}, {-10, 5, 10, 6}, {0, 0, 0, 0}, {50, -200, 60, 200}};
    for (const LineClip& clip : clips) {
        for (int i = 0; i < 400; ++i) {
            const int64_t x0 = coord(random), y0 = coord(random), x1 = coord(random), y1 = coord(random);
            std::vector<Pel> inside;
            for (const Pel& p : Draw(x0, y0, x1, y1, kEverything))
                if (p.first >= clip.xMin && p.first <= clip.xMax && p.second >= clip.yMin && p.second <= clip.yMax)
                    inside.push_back(p);
            EXPECT_EQ(Draw(x0, y0, x1, y1, clip), inside) << x0 << "," << y0 << " " << x1 << "," << y1;
        }
    }
}

TEST(LineRaster, FarAwayEndsCostOnlyWhatIsInside) {
    const LineClip clip{0, 0, 99, 99};
    const int64_t big = int64_t{1} << 40;
    // The diagonal through the origin.
    std::vector<Pel> diagonal = Draw(-big, -big, big, big, clip);
    ASSERT_EQ(diagonal.size(), 100u);
    for (int64_t i = 0; i < 100; ++i) EXPECT_EQ(diagonal[i], Pel(i, i));
    // Half the slope: y is x / 2 rounded half up.
    std::vector<Pel> half = Draw(-2 * big, -big, 2 * big, big, clip);
    ASSERT_EQ(half.size(), 100u);
    // x = 1 gives 0.5 and so y = 1; x = 2 also gives 1, and x = 3 gives 1.5 and so 2.
    for (int64_t i = 0; i < 100; ++i) EXPECT_EQ(half[i], Pel(i, (i + 1) / 2));
    // The axis of a run from far left to far right of the picture.
    std::vector<Pel> axis = Draw(INT64_C(-1) << 60, 40, INT64_C(1) << 60, 40, clip);
    ASSERT_EQ(axis.size(), 100u);
    EXPECT_EQ(axis.front(), Pel(0, 40));
    EXPECT_EQ(axis.back(), Pel(99, 40));
    // Lines that pass beside the clip draw nothing.
    EXPECT_TRUE(Draw(-big, 100, big, 100 + big, clip).empty());
    EXPECT_TRUE(Draw(200, -big, 200, big, clip).empty());
}

TEST(LineRaster, EmptyClipDrawsNothing) {
    // xMin 5 lies above xMax 4, so no column qualifies although the line crosses the rows.
    EXPECT_TRUE(Draw(0, 0, 10, 10, LineClip{5, 5, 4, 9}).empty());
    EXPECT_TRUE(Draw(3, 3, 3, 3, LineClip{0, 0, 2, 2}).empty());
}

}  // namespace
