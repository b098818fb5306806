// The KAM run: 15 orbits from the diagonal, a copy after each, the escape
// square, stopping inside and between orbits, and angles with no sine.
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>

#include "tests/draw/run_cases.h"
#include "tests/draw/run_fixture.h"

namespace drawtest {
namespace {

// 1500 × 1500 gives the KAM window one pel per world unit.
PictureSetup OnePelPerUnit() {
    PictureSetup s;
    s.cxFull = 1500;
    s.cyFull = 1500;
    return s;
}

std::vector<size_t> OrbitLengths(const ModelRun& model) {
    std::vector<size_t> lengths;
    size_t before = 0;
    for (size_t after : model.copiesAfter) {
        lengths.push_back(after - before);
        before = after;
    }
    return lengths;
}

class KamRun : public DrawFixture {};

TEST_F(KamRun, DefaultRunDraws15OrbitsOf400Points) {
    const ModelRun model = KamModel(1.3);
    ASSERT_EQ(OrbitLengths(model), std::vector<size_t>(15, 400));
    for (const WorldPoint& p : model.points) {
        ASSERT_LT(std::llabs(p.x), 750) << "inside the world window";
        ASSERT_LT(std::llabs(p.y), 750);
    }

    CreatePicture(OnePelPerUnit());
    Run(KAMTHREAD, {1.3});
    EXPECT_EQ(Points(), 6000u);
    EXPECT_EQ(Copies(), 15u);
    const TESTPELS expected = Expected(kKamWindow, model.points, 6000);
    EXPECT_TRUE(SamePels(Picture(), expected));
    // The last copy follows the 15th orbit: the window shows everything.
    EXPECT_TRUE(SamePels(Window(), expected));
    ExpectNormalEnd(0);
}

TEST_F(KamRun, OrbitsLeaveTheEscapeSquare) {
    const ModelRun model = KamModel(0.5);
    ASSERT_EQ(OrbitLengths(model),
              (std::vector<size_t>{400, 400, 400, 400, 400, 400, 400, 23, 20, 19, 18, 18, 18, 18, 17}));

    CreatePicture();
    Run(KAMTHREAD, {0.5});
    EXPECT_EQ(Points(), model.points.size());
    EXPECT_EQ(Copies(), 15u);
    EXPECT_TRUE(SamePels(Picture(), Expected(kKamWindow, model.points, model.points.size())));
    ExpectNormalEnd(0);
}

// With A = 0 every orbit stays on the vertical line x = s; the starts are
// accumulated sums of 1/30 and truncate from the unrounded products.
TEST_F(KamRun, ZeroAngleDrawsFifteenVerticalLines) {
    const int64_t lines[] = {33, 66, 100, 133, 166, 199, 233, 266, 299, 333, 366, 399, 433, 466, 499};
    CreatePicture(OnePelPerUnit());
    Run(KAMTHREAD, {0.0});
    EXPECT_EQ(Points(), 6000u);
    EXPECT_EQ(Copies(), 15u);

    const ViewMatrix m = ExpectedMatrix(kKamWindow, 1500, 1500);
    std::set<int64_t> expectedColumns;
    for (int64_t x : lines) expectedColumns.insert(PelOf(m, {x, 0}).x);
    ASSERT_EQ(expectedColumns.size(), 15u);
    std::set<int64_t> columns;
    for (const Pel& p : PelsOfColor(Picture(), ColorRgb(CLR_DARKBLUE))) columns.insert(p.x);
    EXPECT_EQ(columns, expectedColumns);
    for (int64_t x : {200, 300, 400, 500}) EXPECT_EQ(columns.count(PelOf(m, {x, 0}).x), 0u) << x;

    const ModelRun model = KamModel(0.0);
    EXPECT_TRUE(SamePels(Picture(), Expected(kKamWindow, model.points, 6000)));
    ExpectNormalEnd(0);
}

struct KamStopCase {
    const char* name;
    size_t stopAfter;
    size_t copies;
};
void PrintTo(const KamStopCase& c, std::ostream* os) { *os << c.name; }

class KamStop : public DrawFixture, public ::testing::WithParamInterface<KamStopCase> {};

// A stop seen inside an orbit ends it and its copy is still made; a stop
// seen before an orbit ends the run without a further copy.
TEST_P(KamStop, EndsTheOrbitAndTheRun) {
    const KamStopCase& c = GetParam();
    const ModelRun model = KamModel(1.3, c.stopAfter);
    ASSERT_EQ(model.points.size(), c.stopAfter);
    ASSERT_EQ(model.copiesAfter.size(), c.copies);
    ASSERT_EQ(model.copiesAfter.back(), c.stopAfter);

    CreatePicture();
    Run(KAMTHREAD, {1.3}, c.stopAfter);
    EXPECT_EQ(Points(), c.stopAfter);
    EXPECT_EQ(Copies(), c.copies);
    const TESTPELS expected = Expected(kKamWindow, model.points, c.stopAfter);
    EXPECT_TRUE(SamePels(Picture(), expected));
    EXPECT_TRUE(SamePels(Window(), expected));
    ExpectNormalEnd(0);
}

INSTANTIATE_TEST_SUITE_P(Moments, KamStop,
                         ::testing::Values(KamStopCase{"InsideTheFourthOrbit", 3 * 400 + 100, 4},
                                           KamStopCase{"AtTheLastPointOfTheFirstOrbit", 400, 1},
                                           KamStopCase{"AtTheLastPointOfTheRun", 6000, 15},
                                           KamStopCase{"AtTheFirstPoint", 1, 1}),
                         CaseName());

struct HugeAngle {
    const char* name;
    double angle;
};
void PrintTo(const HugeAngle& c, std::ostream* os) { *os << c.name << " (" << c.angle << ")"; }

class KamAngle : public DrawFixture, public ::testing::WithParamInterface<HugeAngle> {};

// Where all precision is lost the sine and cosine are 0: every iterate is
// the origin, and the run ends normally.
TEST_P(KamAngle, AnglesWithoutPrecisionPlotTheOrigin) {
    CreatePicture();
    Run(KAMTHREAD, {GetParam().angle});
    EXPECT_EQ(Points(), 6000u);
    EXPECT_EQ(Copies(), 15u);
    const std::vector<Pel> blue = PelsOfColor(Picture(), ColorRgb(CLR_DARKBLUE));
    ASSERT_EQ(blue.size(), 1u);
    EXPECT_EQ(blue[0], PelOf(ExpectedMatrix(kKamWindow, 640, 480), {0, 0}));
    ExpectNormalEnd(0);
}

const double kInf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(Huge, KamAngle,
                         ::testing::Values(HugeAngle{"TwoToThe31", 2147483648.0},
                                           HugeAngle{"MinusTwoToThe31", -2147483648.0},
                                           HugeAngle{"TenToThe300", 1e300}, HugeAngle{"Infinity", kInf},
                                           HugeAngle{"MinusInfinity", -kInf},
                                           HugeAngle{"NaN", std::numeric_limits<double>::quiet_NaN()}),
                         CaseName());

// Just below 2^31 the angle still has its true sine and cosine.
TEST_F(KamRun, LargeAngleBelowTheLimitKeepsItsSine) {
    const double angle = 2147483647.0;
    const ModelRun model = KamModel(angle);
    ASSERT_GT(std::fabs(std::sin(static_cast<long double>(angle))), 0.1L);
    CreatePicture();
    Run(KAMTHREAD, {angle});
    EXPECT_EQ(Points(), model.points.size());
    EXPECT_TRUE(SamePels(Picture(), Expected(kKamWindow, model.points, model.points.size())));
    EXPECT_GT(PelsOfColor(Picture(), ColorRgb(CLR_DARKBLUE)).size(), 1u);
    ExpectNormalEnd(0);
}

}  // namespace
}  // namespace drawtest
