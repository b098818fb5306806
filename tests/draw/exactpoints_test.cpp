// Single points exactly where the arithmetic puts them: the products are
// truncated from their 64-bit-significand values, and coordinates past 32
// bits keep their low 32 bits. A big picture resolves single world units;
// a small bitmap behind a moved page viewport is the lens onto it.
#include <gtest/gtest.h>

#include <ostream>

#include <optional>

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
    std::optional<WorldPoint> rounded;    // where products rounded to double first would put it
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
        ExactCase{"Duffing0", DUFFINGTHREAD, kDuffing, &kDuffingWindow, 0, {-1991, 2090}, WorldPoint{-1992, 2090}},
        ExactCase{"Duffing1", DUFFINGTHREAD, kDuffing, &kDuffingWindow, 1, {-1983, 2180}, std::nullopt},
        ExactCase{"Duffing2", DUFFINGTHREAD, kDuffing, &kDuffingWindow, 2, {-1974, 2270}, std::nullopt},
        ExactCase{"Duffing3", DUFFINGTHREAD, kDuffing, &kDuffingWindow, 3, {-1965, 2360}, std::nullopt},
        ExactCase{"Duffing4", DUFFINGTHREAD, kDuffing, &kDuffingWindow, 4, {-1956, 2450}, std::nullopt},
        ExactCase{"Duffing2800", DUFFINGTHREAD, kDuffing, &kDuffingWindow, 2800, {-1281, 20015}, std::nullopt},
        ExactCase{"Kam0", KAMTHREAD, {1.3}, &kKamWindow, 0, {-22, 40}, std::nullopt},
        ExactCase{"Kam1", KAMTHREAD, {1.3}, &kKamWindow, 1, {-44, -10}, std::nullopt},
        ExactCase{"Kam2", KAMTHREAD, {1.3}, &kKamWindow, 2, {0, -46}, std::nullopt}),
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
