// The Duffing run: 10000 Euler steps, copies every 100 points, stopping,
// and orbits that grow without bound.
#include <gtest/gtest.h>

#include <ostream>

#include <cstdlib>
#include <limits>

#include "tests/draw/run_cases.h"
#include "tests/draw/run_fixture.h"

namespace drawtest {
namespace {

class DuffingRun : public DrawFixture {};

TEST_F(DuffingRun, DefaultRunPlots10000PointsAndCopiesEvery100) {
    CreatePicture();
    Run(DUFFINGTHREAD, {1.0, 0.3, 0.0, 10.0});
    const ModelRun model = DuffingModel(1.0, 0.3, 0.0, 10.0);
    ASSERT_EQ(model.points.size(), 10000u);
    ASSERT_EQ(model.copiesAfter.size(), 100u);
    ASSERT_EQ(model.copiesAfter.front(), 1u);
    ASSERT_EQ(model.copiesAfter.back(), 9901u) << "the last copy follows the point with count 9900";

    EXPECT_EQ(Points(), 10000u);
    EXPECT_EQ(Copies(), 100u);
    EXPECT_TRUE(SamePels(Picture(), Expected(kDuffingWindow, model.points, 10000)));
    const TESTPELS atLastCopy = Expected(kDuffingWindow, model.points, 9901);
    ASSERT_FALSE(SamePels(Expected(kDuffingWindow, model.points, 10000), atLastCopy));
    EXPECT_TRUE(SamePels(Window(), atLastCopy));
    ExpectNormalEnd(0);
}

// The point with count 2800, world (-1281, 20015), is the first outside the
// world window: with a margin round the picture it shows above it.
TEST_F(DuffingRun, FirstPointOutsideTheWorldWindowIsPlottedAndClipped) {
    const ModelRun model = DuffingModel(1.0, 0.3, 0.0, 10.0);
    ASSERT_EQ(model.points[2800], (WorldPoint{-1281, 20015}));
    for (size_t i = 0; i < 2800; ++i) {
        ASSERT_LE(std::llabs(model.points[i].x), 20000) << i;
        ASSERT_LE(std::llabs(model.points[i].y), 20000) << i;
    }

    PictureSetup margin;
    margin.cxBitmap = 640 + 80;
    margin.cyBitmap = 480 + 80;
    margin.dx = 40;
    margin.dy = 40;
    CreatePicture(margin);
    Run(DUFFINGTHREAD, {1.0, 0.3, 0.0, 10.0}, 2801);
    EXPECT_EQ(Points(), 2801u);
    EXPECT_TRUE(SamePels(Picture(), Expected(kDuffingWindow, model.points, 2801)));
    const Pel outside = PelOf(ExpectedMatrix(kDuffingWindow, 640, 480), model.points[2800], 40, 40);
    EXPECT_GE(outside.y, 40 + 480) << "above the picture";
    EXPECT_EQ(Picture().at(static_cast<LONG>(outside.x), static_cast<LONG>(outside.y)), ColorRgb(CLR_DARKBLUE));
    ExpectNormalEnd(0);
}

// b multiplies x, not y: b and c act only through their sum.
TEST_F(DuffingRun, BAndCActOnlyThroughTheirSum) {
    CreatePicture();
    Run(DUFFINGTHREAD, {1.0, 0.3, 0.0, 10.0});
    const TESTPELS first = Picture();
    Run(DUFFINGTHREAD, {1.0, 0.0, 0.3, 10.0});
    EXPECT_TRUE(SamePels(Picture(), first));
    EXPECT_GT(PelsOfColor(first, ColorRgb(CLR_DARKBLUE)).size(), 1000u);
    EXPECT_EQ(TestBeepCount(), 2u);
    EXPECT_EQ(TakeCompletionMessages(), 2);
}

TEST_F(DuffingRun, StopAfter250Points) {
    CreatePicture();
    Run(DUFFINGTHREAD, {1.0, 0.3, 0.0, 10.0}, 250);
    const ModelRun model = DuffingModel(1.0, 0.3, 0.0, 10.0, 250);
    ASSERT_EQ(model.copiesAfter, (std::vector<size_t>{1, 101, 201}));

    EXPECT_EQ(Points(), 250u);
    EXPECT_EQ(Copies(), 3u);
    EXPECT_TRUE(SamePels(Picture(), Expected(kDuffingWindow, model.points, 250)));
    // Counts 201 to 249 reach the window only at its next repaint.
    const TESTPELS atLastCopy = Expected(kDuffingWindow, model.points, 201);
    ASSERT_FALSE(SamePels(Expected(kDuffingWindow, model.points, 250), atLastCopy));
    EXPECT_TRUE(SamePels(Window(), atLastCopy));
    ExpectNormalEnd(0);
}

struct GrowthCase {
    const char* name;
    double a, b, c, f;
    bool past32Bits;  // some plotted coordinate needs its low 32 bits only
};
void PrintTo(const GrowthCase& c, std::ostream* os) { *os << c.name; }

class DuffingGrowth : public DrawFixture, public ::testing::WithParamInterface<GrowthCase> {};

// Orbits that grow without bound are plotted (by the low 32 bits of their
// coordinates) while they fit a 64-bit integer; the run ends at the first
// point that does not, or whose state is not finite.
TEST_P(DuffingGrowth, EndsWhereThePointsLeaveEveryRange) {
    const GrowthCase& g = GetParam();
    const ModelRun model = DuffingModel(g.a, g.b, g.c, g.f);
    ASSERT_LT(model.points.size(), 10000u) << "this orbit leaves every range";
    bool past32 = false;
    for (const WorldPoint& p : model.points)
        past32 = past32 || p.x != static_cast<int32_t>(p.x) || p.y != static_cast<int32_t>(p.y);
    ASSERT_EQ(past32, g.past32Bits);

    CreatePicture();
    Run(DUFFINGTHREAD, {g.a, g.b, g.c, g.f});
    EXPECT_EQ(Points(), model.points.size());
    EXPECT_EQ(Copies(), model.copiesAfter.size());
    EXPECT_TRUE(SamePels(Picture(), Expected(kDuffingWindow, model.points, model.points.size())));
    ExpectNormalEnd(0);
}

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(Orbits, DuffingGrowth,
                         ::testing::Values(GrowthCase{"aMinus1", -1.0, 0.3, 0.0, 10.0, true},
                                           GrowthCase{"a5", 5.0, 0.3, 0.0, 10.0, true},
                                           GrowthCase{"fInfinite", 1.0, 0.3, 0.0, kInf, false},
                                           GrowthCase{"aInfinite", kInf, 0.3, 0.0, 10.0, false},
                                           GrowthCase{"cNaN", 1.0, 0.3, kNaN, 10.0, false}),
                         CaseName());

}  // namespace
}  // namespace drawtest
