// What every run does the same way: the handshake, the picture's
// preparation, the parameter copy, the copy at the client's current size.
#include <gtest/gtest.h>

#include <atomic>
#include <ostream>

#include "draw/frame.h"
#include "tests/draw/run_cases.h"
#include "tests/draw/run_fixture.h"

namespace drawtest {
namespace {

class EveryRun : public DrawFixture, public ::testing::WithParamInterface<RunCase> {};

// Stopped before its first point, a run still erases the picture, draws
// the axes where its 640 × 480 matrix puts them, beeps and posts its
// completion message; the window keeps what it showed.
TEST_P(EveryRun, StoppedBeforeFirstPointStillPreparesAndEnds) {
    const RunCase& c = GetParam();
    CreatePicture();
    GpiSetColor(DrawBlock.hpsMemory, CLR_GREEN);
    for (LONG x = 0; x < 640; x += 7) {
        POINTL ptl{x, x % 480};
        GpiSetPel(DrawBlock.hpsMemory, &ptl);
    }
    COPYPICTURE(DrawBlock.hpsWindow, DrawBlock.hpsMemory, 640, 480, 640, 480);
    const TESTPELS windowBefore = Window();
    const ULONG pointsBefore = Points();

    Run(c.pfn, c.params, 0);

    EXPECT_EQ(Points(), pointsBefore);
    EXPECT_EQ(Copies(), 1u) << "no copy from a run stopped before its first point";
    EXPECT_TRUE(SamePels(Window(), windowBefore));
    EXPECT_TRUE(SamePels(Picture(), Expected(*c.window, c.matrix640x480, {}, 0)));
    EXPECT_EQ(TestQueryColor(DrawBlock.hpsMemory), CLR_DARKBLUE);
    ExpectNormalEnd(0);
}

// While the run draws, semBusy is set and semGo clear; both are back to
// set / clear after it.
TEST_P(EveryRun, SemaphoresWhileRunningAndAfter) {
    const RunCase& c = GetParam();
    CreatePicture();
    std::atomic<ULONG> busyWhileRunning{0};
    std::atomic<ULONG> goWhileRunning{1};
    ASSERT_TRUE(TestOnSetPel(DrawBlock.hpsMemory, 1, [&] {
        busyWhileRunning = DrawBlock.semBusy.load();
        goWhileRunning = DrawBlock.semGo.load();
        DrawBlock.fStop = 1;
    }));
    StartHeld(c.pfn, c.params);
    EXPECT_EQ(DrawBlock.semBusy.load(), 0u) << "the thread waits for its release before it sets semBusy";
    Release();
    WaitEnd();
    EXPECT_NE(busyWhileRunning.load(), 0u);
    EXPECT_EQ(goWhileRunning.load(), 0u);
    ExpectNormalEnd(0);
}

// The parameters are read once, at the start: changing them during the run
// changes nothing.
TEST_P(EveryRun, ParametersAreReadOnceAtTheStart) {
    const RunCase& c = GetParam();
    CreatePicture();
    ASSERT_TRUE(TestOnSetPel(DrawBlock.hpsMemory, 1, [] {
        for (double& d : DrawBlock.aParam) d = 0.75;
    }));
    Run(c.pfn, c.params);

    const std::vector<double>& p = c.params;
    ModelRun model;
    if (c.pfn == HENONTHREAD) model = HenonModel(p[0], p[1]);
    if (c.pfn == DUFFINGTHREAD) model = DuffingModel(p[0], p[1], p[2], p[3]);
    if (c.pfn == KAMTHREAD) model = KamModel(p[0]);
    EXPECT_EQ(Points(), model.points.size());
    EXPECT_TRUE(SamePels(Picture(), Expected(*c.window, model.points, model.points.size())));
    ExpectNormalEnd(0);
}

struct AxesCase {
    const char* name;
    PFNTHREAD pfn;
    const WorldWindow* window;
    SHORT cx, cy;  // about one pel per world unit
};
void PrintTo(const AxesCase& c, std::ostream* os) { *os << c.name; }

class Axes : public DrawFixture, public ::testing::WithParamInterface<AxesCase> {};

// The axes end at the edges of the world window: with a margin round the
// picture their last pels show just outside it.
TEST_P(Axes, EndAtTheWorldWindowEdges) {
    const AxesCase& c = GetParam();
    PictureSetup margin;
    margin.cxFull = c.cx;
    margin.cyFull = c.cy;
    margin.cxBitmap = c.cx + 8;
    margin.cyBitmap = c.cy + 8;
    margin.dx = 4;
    margin.dy = 4;
    CreatePicture(margin);
    Run(c.pfn, {0.0, 0.0, 0.0, 0.0}, 0);
    const TESTPELS picture = Picture();
    EXPECT_TRUE(SamePels(picture, Expected(*c.window, {}, 0)));
    const ULONG red = ColorRgb(CLR_RED);
    const ULONG background = BackgroundRgb();
    const ViewMatrix m = ExpectedMatrix(*c.window, c.cx, c.cy);
    const Pel top = PelOf(m, {0, c.window->yAxisHigh}, 4, 4);
    const Pel right = PelOf(m, {c.window->xAxisHigh, 0}, 4, 4);
    EXPECT_EQ(picture.at(static_cast<LONG>(top.x), static_cast<LONG>(top.y)), red);
    EXPECT_EQ(picture.at(static_cast<LONG>(top.x), static_cast<LONG>(top.y + 1)), background);
    EXPECT_EQ(picture.at(static_cast<LONG>(right.x), static_cast<LONG>(right.y)), red);
    EXPECT_EQ(picture.at(static_cast<LONG>(right.x + 1), static_cast<LONG>(right.y)), background);
    ExpectNormalEnd(0);
}

INSTANTIATE_TEST_SUITE_P(Runs, Axes,
                         ::testing::Values(AxesCase{"Henon", HENONTHREAD, &kHenonWindow, 2800, 1000},
                                           AxesCase{"Kam", KAMTHREAD, &kKamWindow, 1500, 1500}),
                         CaseName());

INSTANTIATE_TEST_SUITE_P(Runs, EveryRun, ::testing::ValuesIn(kRunCases),
                         CaseName());

class RunFrameCopy : public DrawFixture {};

// Each copy reads the client size at that moment: after a resize the
// picture goes into the new area.
TEST_F(RunFrameCopy, CopyUsesTheClientSizeOfTheMoment) {
    CreatePicture();
    ASSERT_TRUE(TestOnSetPel(DrawBlock.hpsMemory, 10, [] {
        DrawBlock.cxClient = 320;
        DrawBlock.cyClient = 240;
    }));
    Run(HENONTHREAD, {1.4, 0.3});
    const ModelRun model = HenonModel(1.4, 0.3);
    ASSERT_EQ(model.copiesAfter.front(), 1u);
    const TESTPELS first = Expected(kHenonWindow, model.points, 1);
    const TESTPELS last = Expected(kHenonWindow, model.points, model.copiesAfter.back());

    // The first copy, at 640 × 480, still shows outside the lower-left
    // quarter; the later ones went into the quarter, compressed.
    const TESTPELS window = Window();
    size_t differing = 0;
    for (LONG y = 0; y < 480; ++y) {
        for (LONG x = 0; x < 640; ++x) {
            const ULONG expected = (x < 320 && y < 240) ? last.at(2 * x, 2 * y) : first.at(x, y);
            if (window.at(x, y) != expected) ++differing;
        }
    }
    EXPECT_EQ(differing, 0u);
    EXPECT_EQ(Copies(), model.copiesAfter.size());
}

}  // namespace
}  // namespace drawtest
