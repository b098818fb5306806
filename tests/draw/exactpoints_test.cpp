// Single points exactly where the arithmetic puts them: the products are
// truncated from their 64-bit-significand values, and coordinates past 32
// bits keep their low 32 bits. A big picture resolves single world units;
// a small bitmap behind a moved page viewport is the lens onto it.
//
// The late points, and the whole runs below, were worked out on x86 with the
// x87's long double. The orbit model shares the runs' arithmetic, so these
// fixed figures are what notices arithmetic that drifts from the x87's on
// another CPU: with binary128, say, the default Hénon run leaves them at
// point 219.
#include <gtest/gtest.h>

#include <ostream>

#include <optional>
#include <utility>

#include "tests/draw/run_cases.h"
#include "tests/draw/run_fixture.h"

namespace drawtest {
namespace {

constexpr SHORT kBig = 32767;
constexpr LONG kLens = 128;

struct ExactCase {
    const char* name;
    PFNTHREAD pfn;
    std::vector<double> params;
    const WorldWindow* window;
    size_t index;                         // which plotted point
    WorldPoint expected;                  // its world coordinates
    // Where other arithmetic would put it: products rounded to double
    // first, or (for the late points) binary128 all through.
    std::optional<WorldPoint> rounded;
};
void PrintTo(const ExactCase& c, std::ostream* os) { *os << c.name; }

class LensFixture : public DrawFixture {
protected:
    // A picture of cx × cy seen through a kLens × kLens bitmap centred on the
    // pel of world point p.
    ViewMatrix LensOn(const WorldWindow& w, WorldPoint p, SHORT cx = kBig, SHORT cy = kBig) {
        const ViewMatrix m = ExpectedMatrix(w, cx, cy);
        const Pel at = PelOf(m, p);
        PictureSetup lens;
        lens.cxFull = cx;
        lens.cyFull = cy;
        lens.cxBitmap = kLens;
        lens.cyBitmap = kLens;
        const int64_t dx = kLens / 2 - at.x, dy = kLens / 2 - at.y;
        // The viewport's corners are 32-bit.
        EXPECT_TRUE(dx == static_cast<LONG>(dx) && dx + cx == static_cast<LONG>(dx + cx)) << dx;
        EXPECT_TRUE(dy == static_cast<LONG>(dy) && dy + cy == static_cast<LONG>(dy + cy)) << dy;
        lens.dx = static_cast<LONG>(dx);
        lens.dy = static_cast<LONG>(dy);
        lens.cxClient = 64;
        lens.cyClient = 64;
        CreatePicture(lens);
        return m;
    }
};

class ExactPoint : public LensFixture, public ::testing::WithParamInterface<ExactCase> {};

TEST_P(ExactPoint, LandsOnItsWorldCoordinates) {
    const ExactCase& c = GetParam();
    const ViewMatrix m = LensOn(*c.window, c.expected);
    Run(c.pfn, c.params, c.index + 1);
    EXPECT_EQ(Points(), c.index + 1);

    const TESTPELS lens = Picture();
    const ULONG blue = ColorRgb(CLR_DARKBLUE);
    EXPECT_EQ(lens.at(kLens / 2, kLens / 2), blue);
    if (c.rounded) {
        const Pel centre = PelOf(m, c.expected), other = PelOf(m, *c.rounded);
        ASSERT_NE(centre, other) << "the picture resolves the two candidates";
        const LONG ox = static_cast<LONG>(other.x - centre.x + kLens / 2);
        const LONG oy = static_cast<LONG>(other.y - centre.y + kLens / 2);
        ASSERT_NE(lens.at(ox, oy), TEST_NO_PEL) << "the other candidate lies in the lens";
        EXPECT_NE(lens.at(ox, oy), blue);
    }
    ExpectNormalEnd(0);
}

const std::vector<double> kHenon = {1.4, 0.3};
const std::vector<double> kDuffing = {1.0, 0.3, 0.0, 10.0};

INSTANTIATE_TEST_SUITE_P(
    Runs, ExactPoint,
    ::testing::Values(
        ExactCase{"Henon0", HENONTHREAD, kHenon, &kHenonWindow, 0, {-649, 449}, WorldPoint{-650, 450}},
        ExactCase{"Henon1", HENONTHREAD, kHenon, &kHenonWindow, 1, {858, -194}, std::nullopt},
        ExactCase{"Henon2", HENONTHREAD, kHenon, &kHenonWindow, 2, {-226, 257}, std::nullopt},
        ExactCase{"Henon3", HENONTHREAD, kHenon, &kHenonWindow, 3, {1185, -68}, std::nullopt},
        ExactCase{"Henon4", HENONTHREAD, kHenon, &kHenonWindow, 4, {-1035, 355}, std::nullopt},
        ExactCase{"HenonA2Second", HENONTHREAD, {2.0, 0.3}, &kHenonWindow, 1, {-6549, -599}, WorldPoint{-6550, -600}},
        ExactCase{"Henon219", HENONTHREAD, kHenon, &kHenonWindow, 219, {209, -167}, WorldPoint{208, -167}},
        ExactCase{"Henon999", HENONTHREAD, kHenon, &kHenonWindow, 999, {746, 70}, std::nullopt},
        ExactCase{"Duffing0", DUFFINGTHREAD, kDuffing, &kDuffingWindow, 0, {-1991, 2090}, WorldPoint{-1992, 2090}},
        ExactCase{"Duffing1", DUFFINGTHREAD, kDuffing, &kDuffingWindow, 1, {-1983, 2180}, std::nullopt},
        ExactCase{"Duffing2", DUFFINGTHREAD, kDuffing, &kDuffingWindow, 2, {-1974, 2270}, std::nullopt},
        ExactCase{"Duffing3", DUFFINGTHREAD, kDuffing, &kDuffingWindow, 3, {-1965, 2360}, std::nullopt},
        ExactCase{"Duffing4", DUFFINGTHREAD, kDuffing, &kDuffingWindow, 4, {-1956, 2450}, std::nullopt},
        ExactCase{"Duffing2800", DUFFINGTHREAD, kDuffing, &kDuffingWindow, 2800, {-1281, 20015}, std::nullopt},
        ExactCase{"Duffing9985", DUFFINGTHREAD, kDuffing, &kDuffingWindow, 9985, {-17208, 18856}, std::nullopt},
        ExactCase{"Kam0", KAMTHREAD, {1.3}, &kKamWindow, 0, {-22, 40}, std::nullopt},
        ExactCase{"Kam1", KAMTHREAD, {1.3}, &kKamWindow, 1, {-44, -10}, std::nullopt},
        ExactCase{"Kam2", KAMTHREAD, {1.3}, &kKamWindow, 2, {0, -46}, std::nullopt},
        ExactCase{"KamAngle1383Orbit15", KAMTHREAD, {1.383}, &kKamWindow, 5949, {527, -407}, WorldPoint{527, -406}}),
    CaseName());

// Whole runs as the model computes them here, beside the same runs worked
// out on x86: the number of points and a hash of all of them. Between them
// they notice drift anywhere in a run, also where it moves no pel (Duffing's
// escape for a = 5 differs with binary128 only past 32 bits).
struct WorkedOutRun {
    const char* name;
    ModelRun (*model)();
    size_t points;
    uint64_t hash;  // FNV-1a of the points' coordinates, 8 bytes each, little end first
    std::vector<std::pair<size_t, WorldPoint>> some;  // a few of them, for the reader
};
void PrintTo(const WorkedOutRun& c, std::ostream* os) { *os << c.name; }

uint64_t HashOf(const std::vector<WorldPoint>& points) {
    uint64_t h = 0xcbf29ce484222325;
    for (const WorldPoint& p : points)
        for (int64_t v : {p.x, p.y})
            for (int i = 0; i < 8; ++i) h = (h ^ ((static_cast<uint64_t>(v) >> (8 * i)) & 0xff)) * 0x100000001b3;
    return h;
}

class RunsWorkedOutOnX86 : public ::testing::TestWithParam<WorkedOutRun> {};

TEST_P(RunsWorkedOutOnX86, ModelPlotsTheSamePoints) {
    const WorkedOutRun& c = GetParam();
    const ModelRun model = c.model();
    ASSERT_EQ(model.points.size(), c.points);
    for (const auto& [index, point] : c.some) EXPECT_EQ(model.points[index], point) << "point " << index;
    EXPECT_EQ(HashOf(model.points), c.hash);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, RunsWorkedOutOnX86,
    ::testing::Values(
        WorkedOutRun{"Henon", [] { return HenonModel(1.4, 0.3); }, 1000, 0x62b2c54500e19426,
                     {{218, {-559, -352}}, {219, {209, -167}}, {500, {-99, -216}}}},
        WorkedOutRun{"Duffing", [] { return DuffingModel(1.0, 0.3, 0.0, 10.0); }, 10000, 0x846551778c42fa16,
                     {{9000, {-13437, 3458}}, {9999, {-14466, 78550}}}},
        WorkedOutRun{"DuffingA5", [] { return DuffingModel(5.0, 0.3, 0.0, 10.0); }, 6407, 0x47622cb28e30bae1,
                     {{6405, {-141340833, 10244520991631}}, {6406, {40836743133, 14128237075854236}}}},
        WorkedOutRun{"Kam", [] { return KamModel(1.3); }, 6000, 0x652a26a680f76686, {{5999, {-226, -433}}}},
        WorkedOutRun{"KamAngle1383", [] { return KamModel(1.383); }, 6000, 0x991a5529339542e0,
                     {{5936, {181, 900}}, {5949, {527, -407}}}}),
    CaseName());

struct WrapCase {
    const char* name;
    PFNTHREAD pfn;
    std::vector<double> params;
    const WorldWindow* window;
};
void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }

class PastThirtyTwoBits : public LensFixture, public ::testing::WithParamInterface<WrapCase> {
protected:
    static ModelRun Model(const WrapCase& c) {
        if (c.pfn == HENONTHREAD) return HenonModel(c.params[0], c.params[1]);
        return DuffingModel(c.params[0], c.params[1], c.params[2], c.params[3]);
    }
};

// A scaled coordinate past 32 bits that still fits 64 is plotted by its low
// 32 bits: the point lands where those put it.
TEST_P(PastThirtyTwoBits, PlotsTheLowThirtyTwoBits) {
    const WrapCase& c = GetParam();
    const ModelRun model = Model(c);
    size_t index = 0;
    while (index < model.points.size() && model.points[index].x == static_cast<int32_t>(model.points[index].x) &&
           model.points[index].y == static_cast<int32_t>(model.points[index].y))
        ++index;
    ASSERT_LT(index, model.points.size()) << "the orbit has a point past 32 bits";
    const WorldPoint p = model.points[index];
    const WorldPoint low{static_cast<int32_t>(static_cast<uint32_t>(p.x)),
                         static_cast<int32_t>(static_cast<uint32_t>(p.y))};

    // At 640 × 480 the wrapped coordinates stay within a 32-bit viewport.
    LensOn(*c.window, low, 640, 480);
    Run(c.pfn, c.params, index + 1);
    EXPECT_EQ(Points(), index + 1);
    EXPECT_EQ(Picture().at(kLens / 2, kLens / 2), ColorRgb(CLR_DARKBLUE));
    ExpectNormalEnd(0);
}

// The Hénon orbit for a = 2 passes x = -475698743 in its low 32 bits at its
// fifth point; the Duffing orbits for a = -1 and a = 5 grow past 32 bits
// before they leave 64.
TEST(PastThirtyTwoBitsModel, HenonFifthPointForA2) {
    const ModelRun model = HenonModel(2.0, 0.3);
    ASSERT_EQ(model.points.size(), 5u);
    EXPECT_EQ(static_cast<int32_t>(static_cast<uint32_t>(model.points[4].x)), -475698743);
    EXPECT_NE(model.points[4].x, -475698743);
}

INSTANTIATE_TEST_SUITE_P(Orbits, PastThirtyTwoBits,
                         ::testing::Values(WrapCase{"HenonA2", HENONTHREAD, {2.0, 0.3}, &kHenonWindow},
                                           WrapCase{"DuffingAMinus1", DUFFINGTHREAD, {-1.0, 0.3, 0.0, 10.0},
                                                    &kDuffingWindow},
                                           WrapCase{"DuffingA5", DUFFINGTHREAD, {5.0, 0.3, 0.0, 10.0},
                                                    &kDuffingWindow}),
                         CaseName());

}  // namespace
}  // namespace drawtest
