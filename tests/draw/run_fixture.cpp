/*
 * Sets up the picture and window that a drawing thread works on, runs the thread through the
 * semaphores in DrawBlock, and builds the pels that the result is compared with. DrawBlock is the
 * state shared with the thread, so handles, sizes and parameters are stored there before a run is
 * released. A test calls CreatePicture first, then Run, or StartHeld, Release and WaitEnd when it
 * has to look at the held thread. Expected uses the sizes kept by CreatePicture and so must follow
 * it.
 */
#include "tests/draw/run_fixture.h"

#include <algorithm>
#include <set>
#include <utility>

namespace drawtest {
namespace {

const CHAR kClientClass[] = "DrawTestClient";

// Default handling is enough, since TakeCompletionMessages takes the completion message straight
// from the queue.
MRESULT TestClientProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

void SetPel(TESTPELS& pels, int64_t x, int64_t y, ULONG rgb) {
    // Points and axis ends may lie outside the bitmap; they are dropped here, before a negative
    // coordinate could turn into a huge index.
    if (x < 0 || y < 0 || x >= pels.cx || y >= pels.cy) return;
    pels.pels[static_cast<size_t>(y) * static_cast<size_t>(pels.cx) + static_cast<size_t>(x)] = rgb;
}

}  // namespace

// Erases a 1 × 1 surface and reads the pel back, so the expected background comes from GpiErase
// itself and not from a constant.
ULONG BackgroundRgb() {
    HDC hdc = TestCreateSurfaceDC(1, 1);
    SIZEL sizl{0, 0};
    HPS hps = GpiCreatePS(0, hdc, &sizl, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
    GpiErase(hps);
    const ULONG rgb = TestReadPsPel(hps, 0, 0);
    GpiDestroyPS(hps);
    TestDestroySurfaceDC(hdc);
    return rgb;
}

ULONG ColorRgb(LONG lColor) {
    HDC hdc = TestCreateSurfaceDC(1, 1);
    SIZEL sizl{0, 0};
    HPS hps = GpiCreatePS(0, hdc, &sizl, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
    POINTL ptl{0, 0};
    GpiSetColor(hps, lColor);
    GpiSetPel(hps, &ptl);
    const ULONG rgb = TestReadPsPel(hps, 0, 0);
    GpiDestroyPS(hps);
    TestDestroySurfaceDC(hdc);
    return rgb;
}

void DrawFixture::SetUp() {
    // The end beep would take 200 ms of every test.
    TestSetBeepWait(FALSE);
    TestResetBeeps();

    // DrawBlock outlives a single test, so flags and parameters left by the previous one are
    // cleared here.
    DrawBlock.fStop = 0;
    DrawBlock.semGo = 0;
    DrawBlock.semBusy = 0;
    for (double& d : DrawBlock.aParam) d = 0.0;

    hab = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab, 0);
    WinRegisterClass(hab, kClientClass, TestClientProc, 0, 0);
    hwndClient = WinCreateWindow(HWND_OBJECT, kClientClass, "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, 1, NULL, NULL);
    ASSERT_NE(hwndClient, NULLHANDLE);
}

void DrawFixture::TearDown() {
    // A test that failed between StartHeld and Release leaves its thread waiting on semGo. Raising
    // the stop flag and then clearing the semaphore lets it run out before its presentation spaces
    // are destroyed.
    DrawBlock.fStop = 1;
    DosSemClear(&DrawBlock.semGo);
    WAITDRAWTHREAD();
    if (DrawBlock.hpsMemory != NULLHANDLE) {
        // A bitmap cannot be deleted while it is selected, so it is taken out of the presentation
        // space first; the device context goes last.
        GpiSetBitmap(DrawBlock.hpsMemory, NULLHANDLE);
        GpiDestroyPS(DrawBlock.hpsMemory);
        GpiDeleteBitmap(hbmPicture);
        DevCloseDC(hdcMemory_);
    }
    if (DrawBlock.hpsWindow != NULLHANDLE) {
        GpiDestroyPS(DrawBlock.hpsWindow);
        TestDestroySurfaceDC(hdcWindow_);
    }
    // Cleared handles keep the next TearDown from destroying them again when its test creates no
    // picture.
    DrawBlock.hpsMemory = DrawBlock.hpsWindow = NULLHANDLE;
    hbmPicture = NULLHANDLE;
    WinDestroyWindow(hwndClient);
    hwndClient = NULLHANDLE;
    WinDestroyMsgQueue(hmq_);
    WinTerminate(hab);
    TestSetBeepWait(TRUE);
}

void DrawFixture::CreatePicture(const PictureSetup& setup) {
    setup_ = setup;
    // A size of 0 means the same as the full picture, so a plain setup has no margin and a client
    // area of equal size.
    if (setup_.cxBitmap == 0) setup_.cxBitmap = setup_.cxFull;
    if (setup_.cyBitmap == 0) setup_.cyBitmap = setup_.cyFull;
    if (setup_.cxClient == 0) setup_.cxClient = setup_.cxFull;
    if (setup_.cyClient == 0) setup_.cyClient = setup_.cyFull;

    hdcWindow_ = TestCreateSurfaceDC(setup_.cxClient, setup_.cyClient);
    SIZEL sizl{0, 0};
    DrawBlock.hpsWindow = GpiCreatePS(hab, hdcWindow_, &sizl, PU_PELS | GPIT_MICRO | GPIA_ASSOC);

    hdcMemory_ = DevOpenDC(hab, OD_MEMORY, "*", 0, NULL, NULLHANDLE);
    sizl = SIZEL{setup_.cxFull, setup_.cyFull};
    DrawBlock.hpsMemory = GpiCreatePS(hab, hdcMemory_, &sizl, PU_ARBITRARY | GPIA_ASSOC);
    // The viewport moves the picture by (dx, dy) inside the bitmap. With a margin of 4 and a
    // bitmap 8 pels larger, output just past the picture's edge is still recorded; Expected adds
    // the same offset.
    RECTL rcl{setup_.dx, setup_.dy, setup_.dx + setup_.cxFull, setup_.dy + setup_.cyFull};
    GpiSetPageViewport(DrawBlock.hpsMemory, &rcl);
    BITMAPINFOHEADER bmp{sizeof(BITMAPINFOHEADER), static_cast<USHORT>(setup_.cxBitmap),
                         static_cast<USHORT>(setup_.cyBitmap), 1, 24};
    hbmPicture = GpiCreateBitmap(DrawBlock.hpsMemory, &bmp, 0, NULL, NULL);
    GpiSetBitmap(DrawBlock.hpsMemory, hbmPicture);
    ASSERT_NE(DrawBlock.hpsWindow, NULLHANDLE);
    ASSERT_NE(DrawBlock.hpsMemory, NULLHANDLE);
    ASSERT_EQ(TestSelectedBitmap(DrawBlock.hpsMemory), hbmPicture);

    DrawBlock.cxFull = setup_.cxFull;
    DrawBlock.cyFull = setup_.cyFull;
    DrawBlock.cxClient = setup_.cxClient;
    DrawBlock.cyClient = setup_.cyClient;
}

// Leaves the thread waiting on semGo. Parameters beyond those passed keep their earlier values,
// which are 0 in the first run after SetUp.
void DrawFixture::StartHeld(PFNTHREAD pfn, const std::vector<double>& params) {
    ASSERT_LE(params.size(), 4u);
    for (size_t i = 0; i < params.size(); ++i) DrawBlock.aParam[i] = params[i];
    DrawBlock.fStop = 0;
    // semGo has to be set before the thread starts, or the thread could run on before the caller
    // calls Release.
    DosSemSet(&DrawBlock.semGo);
    DosSemClear(&DrawBlock.semBusy);
    ASSERT_EQ(STARTDRAWTHREAD(pfn), NO_ERROR);
}

void DrawFixture::Release() { DosSemClear(&DrawBlock.semGo); }

void DrawFixture::WaitEnd() { WAITDRAWTHREAD(); }

void DrawFixture::Run(PFNTHREAD pfn, const std::vector<double>& params, size_t stopAfter) {
    if (stopAfter != kNoStop && stopAfter > 0) {
        // The hook is installed before the thread starts, so that even a stop at point 1 is not
        // missed.
        ASSERT_TRUE(TestOnSetPel(DrawBlock.hpsMemory, static_cast<ULONG>(stopAfter), [] { DrawBlock.fStop = 1; }));
    }
    StartHeld(pfn, params);
    // Stopping before the first point needs no hook, but the flag must go up after StartHeld,
    // which clears it, and before Release.
    if (stopAfter == 0) DrawBlock.fStop = 1;
    Release();
    WaitEnd();
}

int DrawFixture::TakeCompletionMessages() {
    QMSG qmsg;
    int count = 0;
    // The filter leaves other messages in the queue, and PM_REMOVE makes a second call count only
    // messages posted since.
    while (WinPeekMsg(hab, &qmsg, hwndClient, WM_RUNDONE, WM_RUNDONE, PM_REMOVE)) {
        EXPECT_EQ(qmsg.hwnd, hwndClient);
        EXPECT_EQ(qmsg.mp1, 0u);
        EXPECT_EQ(qmsg.mp2, 0u);
        ++count;
    }
    return count;
}

// beepsBefore is the number of beeps recorded before the run, 0 for the first one after SetUp. The
// completion message is consumed here, so this can be called once per run.
void DrawFixture::ExpectNormalEnd(ULONG beepsBefore) {
    EXPECT_NE(DrawBlock.semGo.load(), 0u) << "semGo is set again at the end";
    EXPECT_EQ(DrawBlock.semBusy.load(), 0u) << "semBusy is clear at the end";
    const std::vector<TESTBEEP> beeps = TestBeeps();
    ASSERT_EQ(beeps.size(), beepsBefore + 1);
    EXPECT_EQ(beeps.back().frequency, 440u);
    EXPECT_EQ(beeps.back().duration, 200u);
    EXPECT_EQ(TakeCompletionMessages(), 1);
}

TESTPELS DrawFixture::Picture() const {
    TESTPELS pels;
    EXPECT_TRUE(TestReadBitmapPels(hbmPicture, &pels));
    return pels;
}

TESTPELS DrawFixture::Window() const {
    TESTPELS pels;
    EXPECT_TRUE(TestReadPsPels(DrawBlock.hpsWindow, &pels));
    return pels;
}

TESTPELS DrawFixture::Expected(const WorldWindow& w, const std::vector<WorldPoint>& points, size_t count) const {
    // The matrix follows the full picture size, not the bitmap size; a margin only shifts the
    // result.
    return Expected(w, ExpectedMatrix(w, setup_.cxFull, setup_.cyFull), points, count);
}

TESTPELS DrawFixture::Expected(const WorldWindow& w, const ViewMatrix& m, const std::vector<WorldPoint>& points,
                               size_t count) const {
    TESTPELS pels;
    pels.cx = setup_.cxBitmap;
    pels.cy = setup_.cyBitmap;
    // Background, axes, points: the order matters, because a point that falls on an axis must end
    // up blue.
    pels.pels.assign(static_cast<size_t>(pels.cx) * static_cast<size_t>(pels.cy), BackgroundRgb());

    // The axes are a column and a row of the device, both ends drawn.
    const ULONG red = ColorRgb(CLR_RED);
    const Pel v0 = PelOf(m, {0, w.yAxisLow}, setup_.dx, setup_.dy);
    const Pel v1 = PelOf(m, {0, w.yAxisHigh}, setup_.dx, setup_.dy);
    for (int64_t y = std::min(v0.y, v1.y); y <= std::max(v0.y, v1.y); ++y) SetPel(pels, v0.x, y, red);
    const Pel h0 = PelOf(m, {w.xAxisLow, 0}, setup_.dx, setup_.dy);
    const Pel h1 = PelOf(m, {w.xAxisHigh, 0}, setup_.dx, setup_.dy);
    for (int64_t x = std::min(h0.x, h1.x); x <= std::max(h0.x, h1.x); ++x) SetPel(pels, x, h0.y, red);

    const ULONG blue = ColorRgb(CLR_DARKBLUE);
    // A count larger than the number of points is allowed and draws them all.
    for (size_t i = 0; i < count && i < points.size(); ++i) {
        const Pel p = PelOf(m, points[i], setup_.dx, setup_.dy);
        SetPel(pels, p.x, p.y, blue);
    }
    return pels;
}

::testing::AssertionResult SamePels(const TESTPELS& actual, const TESTPELS& expected) {
    // Sizes are compared first, since the loops below read both pictures at the same coordinates.
    if (actual.cx != expected.cx || actual.cy != expected.cy)
        return ::testing::AssertionFailure() << "size " << actual.cx << "x" << actual.cy << ", expected "
                                             << expected.cx << "x" << expected.cy;
    if (actual.pels == expected.pels) return ::testing::AssertionSuccess();
    size_t differing = 0;
    ::testing::AssertionResult result = ::testing::AssertionFailure();
    for (LONG y = 0; y < actual.cy; ++y) {
        for (LONG x = 0; x < actual.cx; ++x) {
            if (actual.at(x, y) == expected.at(x, y)) continue;
            // Only the first five differences are listed, while the total keeps counting.
            if (++differing <= 5)
                result << "(" << x << "," << y << ") is " << std::hex << actual.at(x, y) << ", expected "
                       << expected.at(x, y) << std::dec << "; ";
        }
    }
    // The verdict rests on at(): if the stored vectors differ but no pel read through it does, the
    // pictures count as equal.
    if (differing == 0) return ::testing::AssertionSuccess();
    return result << differing << " pels differ";
}

// The pels come back row by row from y = 0, with x rising inside a row.
std::vector<Pel> PelsOfColor(const TESTPELS& pels, ULONG rgb) {
    std::vector<Pel> found;
    for (LONG y = 0; y < pels.cy; ++y)
        for (LONG x = 0; x < pels.cx; ++x)
            if (pels.at(x, y) == rgb) found.push_back(Pel{x, y});
    return found;
}

}  // namespace drawtest
