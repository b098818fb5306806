/*
 * Sets up two drawing targets for a benchmark: a 24-bit bitmap selected into a memory presentation
 * space, and a micro presentation space on a test window surface. The constructor churns the heap,
 * creates both targets and erases them; the destructor undoes this. The row distance then tells
 * how the two pixel buffers lie relative to each other within a page.
 */
#include "bench/support/bench_surfaces.h"

#include <mutex>

#include "platform/graphics/device.h"
#include "platform/testapi.h"

namespace {

HPS CreateMemoryPs(HAB hab, HDC* hdc, LONG cx, LONG cy) {
    *hdc = DevOpenDC(hab, OD_MEMORY, "*", 0, NULL, NULLHANDLE);
    SIZEL sizl{cx, cy};
    HPS hps = GpiCreatePS(hab, *hdc, &sizl, PU_ARBITRARY | GPIA_ASSOC);
    RECTL rcl{0, 0, cx, cy};
    GpiSetPageViewport(hps, &rcl);
    return hps;
}

// Both sizes must fit a USHORT; no initial bits are given.
HBITMAP CreatePicture(HPS hps, LONG cx, LONG cy) {
    BITMAPINFOHEADER bmp{sizeof(BITMAPINFOHEADER), static_cast<USHORT>(cx), static_cast<USHORT>(cy), 1, 24};
    return GpiCreateBitmap(hps, &bmp, 0, NULL, NULL);
}

// A window shown at one size and then resized twice, and a bitmap made and
// deleted: each frees a buffer of a screen's size, after which the library
// no longer maps big blocks afresh but carves them from its heap.
void Churn(HAB hab, LONG cx, LONG cy) {
    // For 1920 × 1080 the surface goes from 1280 × 720 to full size, then to 960 × 540.
    HDC hdc = TestCreateSurfaceDC(cx * 2 / 3, cy * 2 / 3);
    TestResizeSurfaceDC(hdc, cx, cy);
    TestResizeSurfaceDC(hdc, cx / 2, cy / 2);
    HDC hdcMemory = NULLHANDLE;
    HPS hps = CreateMemoryPs(hab, &hdcMemory, cx, cy);
    GpiDeleteBitmap(CreatePicture(hps, cx, cy));
    GpiDestroyPS(hps);
    DevCloseDC(hdcMemory);
    TestDestroySurfaceDC(hdc);
}

}  // namespace

void WriteOneWindowPel(HPS hpsWindow) {
    POINTL corner{0, 0};
    GpiSetPel(hpsWindow, &corner);
}

BenchSurfaces::BenchSurfaces(HAB hab, LONG cxPicture, LONG cyPicture, LONG cxWindow, LONG cyWindow) {
    // Must come before the measured buffers are allocated.
    Churn(hab, cxPicture, cyPicture);
    hdcWindow = TestCreateSurfaceDC(cxWindow, cyWindow);
    SIZEL sizl{0, 0};
    hpsWindow = GpiCreatePS(hab, hdcWindow, &sizl, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
    hpsMemory = CreateMemoryPs(hab, &hdcMemory, cxPicture, cyPicture);
    hbmPicture = CreatePicture(hpsMemory, cxPicture, cyPicture);
    GpiSetBitmap(hpsMemory, hbmPicture);
    GpiErase(hpsMemory);
    GpiErase(hpsWindow);
}

BenchSurfaces::~BenchSurfaces() {
    // A bitmap still selected into a presentation space cannot be deleted.
    GpiSetBitmap(hpsMemory, NULLHANDLE);
    GpiDestroyPS(hpsMemory);
    GpiDeleteBitmap(hbmPicture);
    DevCloseDC(hdcMemory);
    GpiDestroyPS(hpsWindow);
    TestDestroySurfaceDC(hdcWindow);
}

// Unsigned wrap keeps the result in 0 to 4095 even when w is below p: 16 bytes below gives 4080.
// So -1 can only mean a failed lookup.
int64_t BenchSurfaces::rowPageDistance() const {
    vpm::DeviceContext::Target window, picture;
    if (!vpm::LookupPsTarget(hpsWindow, &window) || !vpm::LookupPsTarget(hpsMemory, &picture)) return -1;
    uintptr_t w, p;
    {
        std::lock_guard lock(window.surface->mutex());
        w = reinterpret_cast<uintptr_t>(window.surface->readRow(0));
    }
    {
        std::lock_guard lock(picture.surface->mutex());
        p = reinterpret_cast<uintptr_t>(picture.surface->readRow(0));
    }
    return static_cast<int64_t>((w - p) % 4096);
}
