// The Hénon run: its 1000 points, its copies every 50 points, stopping, and
// orbits that escape.
#include <gtest/gtest.h>

#include <ostream>

#include <limits>

#include "tests/draw/run_cases.h"
#include "tests/draw/run_fixture.h"

namespace drawtest {
namespace {

class HenonRun : public DrawFixture {};

TEST_F(HenonRun, DefaultRunPlots1000PointsAndCopiesEvery50) {
    CreatePicture();
    Run(HENONTHREAD, {1.4, 0.3});
    const ModelRun model = HenonModel(1.4, 0.3);
    ASSERT_EQ(model.points.size(), 1000u);
    ASSERT_EQ(model.copiesAfter.size(), 20u);
    ASSERT_EQ(model.copiesAfter.front(), 1u) << "the first copy follows the first point";
    ASSERT_EQ(model.copiesAfter.back(), 951u) << "the last copy follows point 950";

    EXPECT_EQ(Points(), 1000u);
    EXPECT_EQ(Copies(), 20u);
    EXPECT_TRUE(SamePels(Picture(), Expected(kHenonWindow, model.points, 1000)));
    // The window shows the picture as it was after point 950: points 951 to
    // 999 (which add pels of their own) have not been copied.
    const TESTPELS atLastCopy = Expected(kHenonWindow, model.points, 951);
    ASSERT_FALSE(SamePels(Expected(kHenonWindow, model.points, 1000), atLastCopy));
    EXPECT_TRUE(SamePels(Window(), atLastCopy));
    ExpectNormalEnd(0);
}

struct StopCase {
    size_t stopAfter;
    std::vector<size_t> copiesAfter;  // points plotted before each copy
};
void PrintTo(const StopCase& c, std::ostream* os) { *os << "stop after " << c.stopAfter; }

class HenonStop : public DrawFixture, public ::testing::WithParamInterface<StopCase> {};

// A stop raised while a point is plotted ends the run at its next test:
// that point is the last one, and the copies are those due until then.
TEST_P(HenonStop, EndsAtTheNextTest) {
    const StopCase& c = GetParam();
    CreatePicture();
    Run(HENONTHREAD, {1.4, 0.3}, c.stopAfter);
    const ModelRun model = HenonModel(1.4, 0.3, c.stopAfter);
    ASSERT_EQ(model.points.size(), c.stopAfter);
    ASSERT_EQ(model.copiesAfter, c.copiesAfter);

    EXPECT_EQ(Points(), c.stopAfter);
    EXPECT_EQ(Copies(), c.copiesAfter.size());
    EXPECT_TRUE(SamePels(Picture(), Expected(kHenonWindow, model.points, c.stopAfter)));
    EXPECT_TRUE(SamePels(Window(), Expected(kHenonWindow, model.points, c.copiesAfter.back())));
    ExpectNormalEnd(0);
}

INSTANTIATE_TEST_SUITE_P(Points, HenonStop,
                         ::testing::Values(StopCase{1, {1}}, StopCase{120, {1, 51, 101}},
                                           StopCase{51, {1, 51}}, StopCase{999, {1, 51, 101, 151, 201, 251, 301, 351,
                                                                                 401, 451, 501, 551, 601, 651, 701,
                                                                                 751, 801, 851, 901, 951}}),
                         [](const ::testing::TestParamInfo<StopCase>& stop) {
                             return "StopAfter" + std::to_string(stop.param.stopAfter);
                         });

struct EscapeCase {
    const char* name;
    double a, b;
    size_t points;  // plotted before the first point that is no 64-bit integer
};
void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.name << " (a " << c.a << ", b " << c.b << ")"; }

class HenonEscape : public DrawFixture, public ::testing::WithParamInterface<EscapeCase> {};

// An escaping orbit ends at the first point whose scaled coordinates are no
// 64-bit integer, without plotting it, through the normal end.
TEST_P(HenonEscape, EndsAtTheFirstPointPastEveryRange) {
    const EscapeCase& c = GetParam();
    CreatePicture();
    Run(HENONTHREAD, {c.a, c.b});
    const ModelRun model = HenonModel(c.a, c.b);
    ASSERT_EQ(model.points.size(), c.points);

    EXPECT_EQ(Points(), c.points);
    EXPECT_EQ(Copies(), model.copiesAfter.size());
    EXPECT_TRUE(SamePels(Picture(), Expected(kHenonWindow, model.points, c.points)));
    ExpectNormalEnd(0);
}

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(Orbits, HenonEscape,
                         ::testing::Values(EscapeCase{"ATwo", 2.0, 0.3, 5}, EscapeCase{"AInfinite", kInf, 0.3, 0},
                                           EscapeCase{"AMinusInfinite", -kInf, 0.3, 0},
                                           EscapeCase{"ANaN", kNaN, 0.3, 0}, EscapeCase{"BInfinite", 1.4, kInf, 0}),
                         CaseName());

}  // namespace
}  // namespace drawtest
