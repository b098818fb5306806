// Surfaces set up the way the program sets up its picture: a memory context
// with a normal presentation space in arbitrary units and one bitmap, and a
// stand-in window context with a micro presentation space in pels.
#pragma once

#include <gtest/gtest.h>

#include "platform/gpi.h"
#include "platform/testapi/graphics.h"
#include "tests/support/pel_count.h"

// Two holders that create a context and a presentation space, and for the memory case a selected
// bitmap, and give them back when a test ends. The constructors check nothing, so a test that
// depends on the setup asks valid().
struct MemoryPicture {
    HDC hdc = NULLHANDLE;
    HPS hps = NULLHANDLE;
    HBITMAP hbm = NULLHANDLE;

    MemoryPicture(LONG cx, LONG cy) {
        hdc = DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
        SIZEL page{cx, cy};
        hps = GpiCreatePS(0, hdc, &page, PU_ARBITRARY | GPIA_ASSOC);
        // Viewport and page have the same size, so one page unit is one pel until a test changes
        // it.
        RECTL viewport{0, 0, cx, cy};
        GpiSetPageViewport(hps, &viewport);
        BITMAPINFOHEADER header{12, static_cast<USHORT>(cx), static_cast<USHORT>(cy), 1, 24};
        hbm = GpiCreateBitmap(hps, &header, 0, nullptr, nullptr);
        GpiSetBitmap(hps, hbm);
    }
    ~MemoryPicture() {
        // The order matters: a selected bitmap cannot be deleted, and a context cannot be closed
        // while a space uses it.
        GpiSetBitmap(hps, NULLHANDLE);
        GpiDestroyPS(hps);
        GpiDeleteBitmap(hbm);
        DevCloseDC(hdc);
    }
    // A copy would release the same handles a second time.
    MemoryPicture(const MemoryPicture&) = delete;
    MemoryPicture& operator=(const MemoryPicture&) = delete;

    bool valid() const { return hdc != 0 && hps != 0 && hbm != 0; }
    ULONG pel(LONG x, LONG y) const { return TestReadBitmapPel(hbm, x, y); }
    TESTPELS pels() const {
        TESTPELS p;
        TestReadBitmapPels(hbm, &p);
        return p;
    }
};

struct WindowSurface {
    HDC hdc = NULLHANDLE;
    HPS hps = NULLHANDLE;

    WindowSurface(LONG cx, LONG cy) {
        hdc = TestCreateSurfaceDC(cx, cy);
        SIZEL page{0, 0};
        hps = GpiCreatePS(0, hdc, &page, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
    }
    ~WindowSurface() {
        GpiDestroyPS(hps);
        TestDestroySurfaceDC(hdc);
    }
    WindowSurface(const WindowSurface&) = delete;
    WindowSurface& operator=(const WindowSurface&) = delete;

    bool valid() const { return hdc != 0 && hps != 0; }
    // A window has no bitmap handle, so pels are read through the space.
    ULONG pel(LONG x, LONG y) const { return TestReadPsPel(hps, x, y); }
    TESTPELS pels() const {
        TESTPELS p;
        TestReadPsPels(hps, &p);
        return p;
    }
};

constexpr ULONG kWhite = 0xFFFFFF;
