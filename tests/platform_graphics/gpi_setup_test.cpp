// Contexts, presentation spaces and bitmaps: creation as the program does
// it, selection rules, and what stale or made-up handles get.
#include <gtest/gtest.h>

#include <cstdlib>

#include "gpi_fixture.h"
#include "platform/graphics/device.h"
#include "tests/support/area_context.h"

namespace {

// Creates contexts, spaces and bitmaps, both properly and with one thing wrong at a time, and
// checks the result of each call and what state is left behind. The rules tie the three kinds
// together: a bitmap is selected into one space at a time and cannot be deleted meanwhile, and a
// context stays open while a space uses it. Tests therefore take things apart in order: deselect
// or destroy the space, then delete the bitmap and close the context.
TEST(GpiSetup, ThePicturesSetUpAsTheProgramDoesItIsWhite) {
    MemoryPicture picture(64, 48);
    ASSERT_TRUE(picture.valid());
    EXPECT_EQ(TestSelectedBitmap(picture.hps), picture.hbm);
    const TESTPELS pels = picture.pels();
    EXPECT_EQ(pels.cx, 64);
    EXPECT_EQ(pels.cy, 48);
    EXPECT_EQ(CountPels(pels, kWhite), 64u * 48u);

    WindowSurface window(30, 20);
    ASSERT_TRUE(window.valid());
    EXPECT_EQ(CountPels(window.pels(), kWhite), 30u * 20u);
    EXPECT_EQ(TestQueryColor(window.hps), CLR_NEUTRAL);
}

TEST(GpiSetup, DeviceBitmapFormatIsOnePlaneOf24Bits) {
    WindowSurface window(10, 10);
    // The -1 marks show which elements the call wrote; the result is a pair, planes first and then
    // bits per pel.
    LONG formats[2] = {-1, -1};
    ASSERT_TRUE(GpiQueryDeviceBitmapFormats(window.hps, 2, formats));
    EXPECT_EQ(formats[0], 1);
    EXPECT_EQ(formats[1], 24);
    LONG one[2] = {-1, -1};
    ASSERT_TRUE(GpiQueryDeviceBitmapFormats(window.hps, 1, one));
    EXPECT_EQ(one[0], 1);
    EXPECT_EQ(one[1], -1) << "only as far as the count reaches";
    EXPECT_FALSE(GpiQueryDeviceBitmapFormats(window.hps, 0, formats));
    EXPECT_FALSE(GpiQueryDeviceBitmapFormats(window.hps, 2, nullptr));
}

// Each header is wrong in a single field, so each refusal has one cause. The last has 4294836225
// pels, a count that still fits in 32 unsigned bits, but at 3 bytes each the size in bytes does
// not.
TEST(GpiSetup, BadBitmapHeadersMakeNoBitmap) {
    MemoryPicture picture(8, 8);
    const BITMAPINFOHEADER bad[] = {
        {16, 10, 10, 1, 24},        // not the 12-byte header
        {12, 0, 10, 1, 24},         // no width
        {12, 10, 0, 1, 24},         // no height
        {12, 10, 10, 2, 24},        // planes
        {12, 10, 10, 1, 7},         // depth
        {12, 65535, 65535, 1, 24},  // far too big
    };
    for (BITMAPINFOHEADER h : bad) EXPECT_EQ(GpiCreateBitmap(picture.hps, &h, 0, nullptr, nullptr), GPI_ERROR);
    BITMAPINFOHEADER good{12, 10, 10, 1, 24};
    EXPECT_EQ(GpiCreateBitmap(picture.hps, nullptr, 0, nullptr, nullptr), GPI_ERROR);
    EXPECT_EQ(GpiCreateBitmap(0, &good, 0, nullptr, nullptr), GPI_ERROR);
    EXPECT_EQ(GpiCreateBitmap(picture.hps, &good, 4, nullptr, nullptr), GPI_ERROR) << "no initial data";
    const HBITMAP hbm = GpiCreateBitmap(picture.hps, &good, 0, nullptr, nullptr);
    EXPECT_NE(hbm, GPI_ERROR);
    EXPECT_TRUE(GpiDeleteBitmap(hbm));
}

// A bitmap of a sensible size whose memory cannot be had ends the program
// with one line: its caller would only show nothing where the picture goes.
TEST(GpiSetup, ABitmapWithoutMemoryEndsTheProgramWithOneLine) {
    // In this style the child process runs the test afresh up to the statement below instead of
    // going on from a fork, which is dependable when threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    MemoryPicture picture(8, 8);
    BITMAPINFOHEADER h{12, 640, 480, 1, 24};
    // The forced allocation failure stays in the child process. If the creation returned after
    // all, std::exit(0) would end the child with the wrong code and the test would fail. The
    // anchors in the pattern allow no other output on stderr.
    EXPECT_EXIT(
        {
            TestFailPelAllocation(0);
            GpiCreateBitmap(picture.hps, &h, 0, nullptr, nullptr);
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "^vortane: cannot make a bitmap of 640 x 480 pels: out of memory\n$");
}

TEST(GpiSetup, BadPresentationSpaceOptionsMakeNoSpace) {
    const HDC hdc = DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
    ASSERT_NE(hdc, DEV_ERROR);
    SIZEL page{10, 10}, negative{-1, 10};
    // The context is good here, so the failure comes from the options or the page size alone.
    EXPECT_EQ(GpiCreatePS(0, hdc, &page, PU_ARBITRARY), GPI_ERROR) << "not associated";
    EXPECT_EQ(GpiCreatePS(0, hdc, &page, 0x000C | GPIA_ASSOC), GPI_ERROR) << "metric units";
    EXPECT_EQ(GpiCreatePS(0, hdc, &negative, PU_ARBITRARY | GPIA_ASSOC), GPI_ERROR);
    EXPECT_EQ(GpiCreatePS(0, 0, &page, PU_ARBITRARY | GPIA_ASSOC), GPI_ERROR);
    EXPECT_EQ(GpiCreatePS(0, 0x12345678, &page, PU_ARBITRARY | GPIA_ASSOC), GPI_ERROR);
    EXPECT_EQ(DevOpenDC(0, OD_QUEUED, "*", 0, nullptr, NULLHANDLE), DEV_ERROR);
    EXPECT_EQ(DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, 0x777), DEV_ERROR);
    // A context with a space on it refuses to close, so this also shows that the failed creations
    // left none behind.
    EXPECT_EQ(DevCloseDC(hdc), DEV_OK);
}

// NULLHANDLE as a result means that nothing was selected before and is no failure; a failure is
// BMB_ERROR.
TEST(GpiSetup, SetBitmapReturnsThePreviousOneAndZeroDeselects) {
    MemoryPicture picture(8, 8);
    BITMAPINFOHEADER h{12, 4, 4, 1, 24};
    const HBITMAP other = GpiCreateBitmap(picture.hps, &h, 0, nullptr, nullptr);
    EXPECT_EQ(GpiSetBitmap(picture.hps, other), picture.hbm);
    EXPECT_EQ(TestSelectedBitmap(picture.hps), other);
    // The bitmap is in use, but by this same space, so this is not refused.
    EXPECT_EQ(GpiSetBitmap(picture.hps, other), other) << "selecting it again";
    EXPECT_EQ(GpiSetBitmap(picture.hps, NULLHANDLE), other);
    EXPECT_EQ(GpiSetBitmap(picture.hps, NULLHANDLE), NULLHANDLE);
    // With nothing selected there is nothing to draw into.
    EXPECT_FALSE(GpiErase(picture.hps));
    POINTL p{1, 1};
    EXPECT_EQ(GpiSetPel(picture.hps, &p), GPI_ERROR);
    EXPECT_EQ(GpiSetBitmap(picture.hps, picture.hbm), NULLHANDLE);
    // Possible because the bitmap was deselected above.
    EXPECT_TRUE(GpiDeleteBitmap(other));
}

TEST(GpiSetup, ABitmapInUseIsNeitherDeletedNorSelectedTwice) {
    MemoryPicture a(8, 8), b(8, 8);
    EXPECT_FALSE(GpiDeleteBitmap(a.hbm));
    EXPECT_EQ(GpiSetBitmap(b.hps, a.hbm), BMB_ERROR);
    EXPECT_EQ(TestSelectedBitmap(b.hps), b.hbm) << "the failed call changed nothing";
    // Once a lets go of its bitmap, b can take it. On the way back b must change to its own bitmap
    // first, or a could not select the one b still holds.
    EXPECT_EQ(GpiSetBitmap(a.hps, NULLHANDLE), a.hbm);
    EXPECT_EQ(GpiSetBitmap(b.hps, a.hbm), b.hbm);
    EXPECT_EQ(GpiSetBitmap(b.hps, b.hbm), a.hbm);
    EXPECT_EQ(GpiSetBitmap(a.hps, a.hbm), NULLHANDLE);
}

TEST(GpiSetup, SetBitmapOnAWindowSpaceFails) {
    WindowSurface window(8, 8);
    MemoryPicture picture(8, 8);
    // The bitmap is set free first, so that the refusal below can only come from the kind of space
    // and not from the bitmap being in use.
    GpiSetBitmap(picture.hps, NULLHANDLE);
    EXPECT_EQ(GpiSetBitmap(window.hps, picture.hbm), BMB_ERROR);
    GpiSetBitmap(picture.hps, picture.hbm);
}

TEST(GpiSetup, AMemoryContextClosesOnlyWhenNoSpaceUsesIt) {
    const HDC hdc = DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
    SIZEL page{8, 8};
    const HPS hps = GpiCreatePS(0, hdc, &page, PU_ARBITRARY | GPIA_ASSOC);
    BITMAPINFOHEADER h{12, 8, 8, 1, 24};
    const HBITMAP hbm = GpiCreateBitmap(hps, &h, 0, nullptr, nullptr);
    GpiSetBitmap(hps, hbm);
    // The space still exists, so closing fails and must leave the context usable for the calls
    // that follow.
    EXPECT_EQ(DevCloseDC(hdc), DEV_ERROR);
    EXPECT_TRUE(GpiDestroyPS(hps));
    EXPECT_EQ(DevCloseDC(hdc), DEV_OK);
    // Closing released the bitmap.
    EXPECT_TRUE(GpiDeleteBitmap(hbm));
    // The handle is dead after the first close, so a second close is an error.
    EXPECT_EQ(DevCloseDC(hdc), DEV_ERROR);
    WindowSurface window(4, 4);
    EXPECT_EQ(DevCloseDC(window.hdc), DEV_ERROR) << "window contexts go with their window";
}

// Every call with a handle that is stale, made up or of another kind fails
// with the call's error result and touches nothing.
TEST(GpiSetup, StaleAndMadeUpHandlesFail) {
    MemoryPicture live(8, 8);
    const HDC hdc = DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
    SIZEL page{8, 8};
    const HPS deadPs = GpiCreatePS(0, hdc, &page, PU_ARBITRARY | GPIA_ASSOC);
    BITMAPINFOHEADER h{12, 8, 8, 1, 24};
    const HBITMAP deadBm = GpiCreateBitmap(deadPs, &h, 0, nullptr, nullptr);
    // Nothing was selected into this space, so its bitmap can be deleted on its own.
    ASSERT_TRUE(GpiDestroyPS(deadPs));
    ASSERT_TRUE(GpiDeleteBitmap(deadBm));
    ASSERT_EQ(DevCloseDC(hdc), DEV_OK);

    // Zero, a destroyed space, two made-up values, and a live bitmap and a live context passed as
    // spaces.
    const HPS badPs[] = {0, deadPs, 0xFFFFFFFF, 0x12345, live.hbm, live.hdc};
    POINTL p{1, 1};
    POINTL pts[4] = {{0, 0}, {8, 8}, {0, 0}, {8, 8}};
    RECTL r{0, 0, 8, 8};
    LONG formats[2];
    MATRIXLF m{65536, 0, 0, 0, 65536, 0, 0, 0, 1};
    for (HPS hps : badPs) {
        EXPECT_FALSE(GpiDestroyPS(hps));
        EXPECT_FALSE(GpiErase(hps));
        EXPECT_FALSE(GpiSetColor(hps, CLR_RED));
        EXPECT_FALSE(GpiSetBackColor(hps, CLR_RED));
        EXPECT_FALSE(GpiMove(hps, &p));
        EXPECT_EQ(GpiLine(hps, &p), GPI_ERROR);
        EXPECT_EQ(GpiSetPel(hps, &p), GPI_ERROR);
        EXPECT_FALSE(GpiSetPageViewport(hps, &r));
        EXPECT_FALSE(GpiQueryDeviceBitmapFormats(hps, 2, formats));
        EXPECT_FALSE(GpiSetDefaultViewMatrix(hps, 9, &m, TRANSFORM_REPLACE));
        EXPECT_EQ(GpiSetBitmap(hps, live.hbm), BMB_ERROR);
        EXPECT_EQ(GpiCreateBitmap(hps, &h, 0, nullptr, nullptr), GPI_ERROR);
        // The bad space is tried once as the target and once as the source, with a good one on the
        // other side.
        EXPECT_EQ(GpiBitBlt(hps, live.hps, 4, pts, ROP_SRCCOPY, BBO_IGNORE), GPI_ERROR);
        EXPECT_EQ(GpiBitBlt(live.hps, hps, 4, pts, ROP_SRCCOPY, BBO_IGNORE), GPI_ERROR);
        EXPECT_EQ(TestReadPsPel(hps, 0, 0), TEST_NO_PEL);
    }
    for (HBITMAP hbm : {HBITMAP{0}, deadBm, HBITMAP{0xFFFFFFFF}, HBITMAP{live.hps}}) {
        EXPECT_FALSE(GpiDeleteBitmap(hbm));
        EXPECT_EQ(TestReadBitmapPel(hbm, 0, 0), TEST_NO_PEL);
    }
    EXPECT_EQ(GpiSetBitmap(live.hps, deadBm), BMB_ERROR);
    EXPECT_EQ(TestSelectedBitmap(live.hps), live.hbm);
    for (HDC dc : {HDC{0}, hdc, HDC{live.hps}}) {
        EXPECT_EQ(DevCloseDC(dc), DEV_ERROR);
        EXPECT_EQ(GpiCreatePS(0, dc, &page, PU_ARBITRARY | GPIA_ASSOC), GPI_ERROR);
    }
    // The picture has 8 x 8 = 64 pels, and no failed call may have coloured one.
    EXPECT_EQ(CountPels(live.pels(), kWhite), 64u);
}

TEST(GpiSetup, NullPointersAreRefused) {
    MemoryPicture picture(8, 8);
    EXPECT_FALSE(GpiMove(picture.hps, nullptr));
    EXPECT_EQ(GpiLine(picture.hps, nullptr), GPI_ERROR);
    EXPECT_EQ(GpiSetPel(picture.hps, nullptr), GPI_ERROR);
    EXPECT_FALSE(GpiSetPageViewport(picture.hps, nullptr));
    EXPECT_FALSE(GpiSetDefaultViewMatrix(picture.hps, 9, nullptr, TRANSFORM_REPLACE));
    EXPECT_EQ(GpiBitBlt(picture.hps, picture.hps, 4, nullptr, ROP_SRCCOPY, BBO_IGNORE), GPI_ERROR);
}

// Each round destroys its picture before the next begins, so a reused number would turn up twice.
// The three kinds go into one list of nine handles, so no number may be shared between kinds
// either. Sorting brings equal values together for adjacent_find.
TEST(GpiSetup, HandlesAreNeverReused) {
    std::vector<ULONG> seen;
    for (int i = 0; i < 3; ++i) {
        MemoryPicture picture(2, 2);
        seen.insert(seen.end(), {picture.hdc, picture.hps, picture.hbm});
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
}

TEST(GpiSetup, ARegisteredContextIsFoundUntilUnregistered) {
    auto surface = std::make_shared<vpm::Surface>(10, 10, 0);
    const HDC hdc = vpm::RegisterDeviceContext(std::make_shared<AreaContext>(surface, vpm::PelRect{2, 2, 6, 6}));
    ASSERT_NE(hdc, 0u);
    SIZEL page{0, 0};
    const HPS hps = GpiCreatePS(0, hdc, &page, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
    vpm::DeviceContext::Target t;
    // The lookup goes from the space through its context to the surface and area that were
    // registered.
    ASSERT_TRUE(vpm::LookupPsTarget(hps, &t));
    EXPECT_EQ(t.surface, surface);
    EXPECT_EQ(t.area.x0, 2);
    EXPECT_EQ(t.area.y1, 6);
    EXPECT_FALSE(vpm::LookupPsTarget(hps + 1000, &t));
    // The context goes while its space still exists; the space is destroyed afterwards.
    vpm::UnregisterDeviceContext(hdc);
    EXPECT_EQ(vpm::LookupDeviceContext(hdc), nullptr);
    EXPECT_EQ(vpm::RegisterDeviceContext(nullptr), 0u);
    GpiDestroyPS(hps);
}

}  // namespace
