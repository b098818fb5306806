// The view matrix of a world window, and the copy of the picture.
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <cstring>
#include <limits>

#include "draw/frame.h"
#include "tests/draw/orbit_model.h"
#include "tests/draw/run_fixture.h"

namespace drawtest {
namespace {

// Checks SETVIEWMATRIX by its numbers and COPYPICTURE by its pels. The matrix tests build a matrix
// for a world window and a picture size, then compare the scales and offsets with fixed values,
// with the picture's edges, or with 0 where an axis has no usable range. The copy test sets up a
// picture and client through the fixture, marks some pels, copies once and looks up the source pel
// of each target pel. It needs CreatePicture before any drawing, because the presentation spaces
// and sizes it uses come from DrawBlock.
MATRIXLF MatrixOf(const WorldWindow& w, SHORT cx, SHORT cy) {
    MATRIXLF m;
    std::memset(&m, 0x5A, sizeof m);  // every element must be written
    SETVIEWMATRIX(&m, w.xMin, w.yMin, w.xMax, w.yMax, static_cast<SHORT>(w.xScale), static_cast<SHORT>(w.yScale),
                  cx, cy);
    return m;
}

// Shared by the matrix tests: x and y must stay independent, so the cross terms and the third
// column are those of a plain scale and offset.
void ExpectNoRotation(const MATRIXLF& m) {
    EXPECT_EQ(m.fxM12, 0);
    EXPECT_EQ(m.lM13, 0);
    EXPECT_EQ(m.fxM21, 0);
    EXPECT_EQ(m.lM23, 0);
    EXPECT_EQ(m.lM33, 1);
}

struct RunMatrixCase {
    const char* name;
    const WorldWindow* window;
    // Scales are 16.16 fixed point, so 65536 means one pel per scaled world unit; the offsets
    // below are whole pels.
    FIXED fxM11, fxM22;
    LONG lM31, lM32;
};

TEST(SetViewMatrix, RunWindowsAt640x480) {
    // The scales are cut, not rounded. In the kam row 1500 scaled units span each axis: 640 *
    // 65536 / 1500 = 27962.03 gives 27962, and 480 * 65536 / 1500 = 20971.52 gives 20971.
    const RunMatrixCase cases[] = {
        {"henon", &kHenonWindow, 14979, 31457, 343, 240},
        {"duffing", &kDuffingWindow, 1048, 786, 320, 240},
        {"kam", &kKamWindow, 27962, 20971, 320, 240},
    };
    for (const RunMatrixCase& c : cases) {
        SCOPED_TRACE(c.name);
        const MATRIXLF m = MatrixOf(*c.window, 640, 480);
        EXPECT_EQ(m.fxM11, c.fxM11);
        EXPECT_EQ(m.fxM22, c.fxM22);
        EXPECT_EQ(m.lM31, c.lM31);
        EXPECT_EQ(m.lM32, c.lM32);
        ExpectNoRotation(m);
    }
}

// The world window's corners land on the picture's corners, up to the
// truncations, whatever the picture's size.
TEST(SetViewMatrix, WorldWindowFillsThePicture) {
    const WorldWindow* windows[] = {&kHenonWindow, &kDuffingWindow, &kKamWindow};
    // Includes a size smaller than the usual pictures and the largest value a SHORT can hold.
    const SHORT sizes[][2] = {{640, 480}, {1024, 768}, {1920, 1080}, {2560, 1440}, {97, 31}, {32767, 32767}};
    for (const WorldWindow* w : windows) {
        for (const auto& size : sizes) {
            SCOPED_TRACE(::testing::Message() << w->xScale << " " << size[0] << "x" << size[1]);
            const MATRIXLF m = MatrixOf(*w, size[0], size[1]);
            ExpectNoRotation(m);
            // Applies one axis of the matrix in floating point, so that the check itself adds no
            // further truncation.
            const auto pel = [](double world, FIXED scale, LONG offset) {
                return world * scale / 65536.0 + offset;
            };
            EXPECT_NEAR(pel(w->xMin * w->xScale, m.fxM11, m.lM31), 0.0, 1.5);
            EXPECT_NEAR(pel(w->xMax * w->xScale, m.fxM11, m.lM31), size[0], 1.5);
            EXPECT_NEAR(pel(w->yMin * w->yScale, m.fxM22, m.lM32), 0.0, 1.5);
            EXPECT_NEAR(pel(w->yMax * w->yScale, m.fxM22, m.lM32), size[1], 1.5);
        }
    }
}

// Windows the runs never use still give a defined matrix: an element that
// is no integer (a zero or non-finite range) is 0.
TEST(SetViewMatrix, DegenerateWindowsAreDefined) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The flags say which scale must come out as 0. The other axis must still get a nonzero one,
    // so a bad range may not spill over.
    struct Case {
        double xMin, yMin, xMax, yMax;
        SHORT xScale, yScale;
        bool xDegenerate, yDegenerate;
    };
    const Case cases[] = {
        {1.0, -1.0, 1.0, 1.0, 1000, 1000, true, false},  // no width
        {-1.0, 2.0, 1.0, 2.0, 1000, 1000, false, true},  // no height
        {-1.0, -1.0, 1.0, 1.0, 0, 0, true, true},        // no scale
        {-inf, -1.0, inf, 1.0, 1000, 1000, true, false},
        {-1.0, nan, 1.0, 1.0, 1000, 1000, false, true},
        {0.0, 0.0, 1e-300, 1e-300, 1, 1, true, true},   // far too fine for 32 bits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.xMin << " " << c.yMin << " " << c.xMax << " " << c.yMax);
        MATRIXLF m;
        SETVIEWMATRIX(&m, c.xMin, c.yMin, c.xMax, c.yMax, c.xScale, c.yScale, 640, 480);
        ExpectNoRotation(m);
        if (c.xDegenerate) EXPECT_EQ(m.fxM11, 0);
        else EXPECT_NE(m.fxM11, 0);
        if (c.yDegenerate) EXPECT_EQ(m.fxM22, 0);
        else EXPECT_NE(m.fxM22, 0);
    }
}

// COPYPICTURE stretches the whole source onto the whole target.
struct CopyCase {
    SHORT cxClient, cyClient;
    int num, den;  // target pels per source pel: num / den
};
void PrintTo(const CopyCase& c, std::ostream* os) { *os << c.cxClient << "x" << c.cyClient; }

// DrawFixture already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class CopyPicture : public DrawFixture, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(CopyPicture, StretchesWholePictureOntoWholeTarget) {
    const CopyCase c = GetParam();
    PictureSetup setup;
    setup.cxClient = c.cxClient;
    setup.cyClient = c.cyClient;
    CreatePicture(setup);

    // Marks at the picture's corners and inside it.
    GpiSetColor(DrawBlock.hpsMemory, CLR_DARKBLUE);
    // All coordinates are even, because the half-size copy is expected to take only even source
    // pels: (638, 478) lands on (319, 239), while an odd mark would vanish.
    const POINTL marks[] = {{0, 0}, {638, 0}, {0, 478}, {638, 478}, {100, 200}, {402, 56}};
    for (POINTL p : marks) GpiSetPel(DrawBlock.hpsMemory, &p);

    COPYPICTURE(DrawBlock.hpsWindow, DrawBlock.hpsMemory, DrawBlock.cxClient, DrawBlock.cyClient, DrawBlock.cxFull,
                DrawBlock.cyFull);
    EXPECT_EQ(Copies(), 1u);

    const TESTPELS picture = Picture();
    const TESTPELS window = Window();
    // Fatal on a mismatch, since the loop below derives its source coordinates from the window's
    // size.
    ASSERT_EQ(window.cx, c.cxClient);
    ASSERT_EQ(window.cy, c.cyClient);
    // Counted so that a bad copy gives one failure instead of one for each differing pel. At 2 / 1
    // target x 5 reads source x 2; at 1 / 2 it reads 10.
    size_t differing = 0;
    for (LONG y = 0; y < window.cy; ++y)
        for (LONG x = 0; x < window.cx; ++x)
            if (window.at(x, y) != picture.at(x * c.den / c.num, y * c.den / c.num)) ++differing;
    EXPECT_EQ(differing, 0u);
    // Guards against a match between two blank bitmaps.
    EXPECT_FALSE(PelsOfColor(window, ColorRgb(CLR_DARKBLUE)).empty());
}

INSTANTIATE_TEST_SUITE_P(Sizes, CopyPicture,
                         ::testing::Values(CopyCase{640, 480, 1, 1}, CopyCase{1280, 960, 2, 1},
                                           CopyCase{320, 240, 1, 2}),
                         [](const ::testing::TestParamInfo<CopyCase>& size) {
                             return "Client" + std::to_string(size.param.cxClient) + "x" +
                                    std::to_string(size.param.cyClient);
                         });

}  // namespace
}  // namespace drawtest
