// Test API of the graphics services: stand-in window contexts on in-memory
// surfaces, reading pels back, and counting what was drawn.
#pragma once

#include <functional>
#include <vector>

#include "platform/types.h"

// A device context on a cx × cy surface of its own, initially white: a
// stand-in for a window's context (a micro presentation space can be made
// on it). 0 for a negative size.
HDC TestCreateSurfaceDC(LONG cx, LONG cy);
// New size; pels that still fit keep their value, new ones are white.
BOOL TestResizeSurfaceDC(HDC hdc, LONG cx, LONG cy);
// Forgets the context; presentation spaces on it draw nothing afterwards.
BOOL TestDestroySurfaceDC(HDC hdc);

// After ulSkipped more blocks of pels (a window's surface, a pulldown's, a
// bitmap's) the next one cannot be had, as when memory has run out.
VOID TestFailPelAllocation(ULONG ulSkipped);

#define TEST_NO_PEL 0xFFFFFFFFu

// 0x00RRGGBB of the pel at device coordinates (x, y upward from the bottom
// row), or TEST_NO_PEL outside the device or for an unknown handle.
ULONG TestReadBitmapPel(HBITMAP hbm, LONG x, LONG y);
ULONG TestReadPsPel(HPS hps, LONG x, LONG y);
ULONG TestReadDcPel(HDC hdc, LONG x, LONG y);

// All pels of a device: pels[y * cx + x] with y upward, as above.
struct TESTPELS {
    LONG cx = 0;
    LONG cy = 0;
    std::vector<ULONG> pels;
    ULONG at(LONG x, LONG y) const {
        if (x < 0 || y < 0 || x >= cx || y >= cy) return TEST_NO_PEL;
        return pels[static_cast<size_t>(y) * static_cast<size_t>(cx) + static_cast<size_t>(x)];
    }
};
BOOL TestReadBitmapPels(HBITMAP hbm, TESTPELS* out);
BOOL TestReadPsPels(HPS hps, TESTPELS* out);
BOOL TestReadDcPels(HDC hdc, TESTPELS* out);

// Writes the pels of a bitmap (pels.cx × pels.cy must be its size); for
// tests and benchmarks that need a picture no colour index can give.
BOOL TestWriteBitmapPels(HBITMAP hbm, const TESTPELS& pels);

// The bitmap selected into a memory presentation space (0: none or not one).
HBITMAP TestSelectedBitmap(HPS hps);

// Bit-block transfers accepted with hps as target since its creation or the
// last reset (also those that clipped to nothing).
ULONG TestBlitCount(HPS hps);
VOID TestResetBlitCount(HPS hps);

// GpiSetPel calls accepted through hps since its creation.
ULONG TestSetPelCount(HPS hps);
// Runs callback once, on the drawing thread and with no graphics lock held,
// right after the ulNth GpiSetPel through hps counted from now (1: the next
// one). Replaces an earlier callback. FALSE for an unknown handle or 0.
BOOL TestOnSetPel(HPS hps, ULONG ulNth, std::function<void()> callback);
// Runs callback once, on the copying thread and with both surfaces locked,
// at the first point where the next copy into hps made by a thread other
// than the user's (the message queue's) asks whether that thread waits.
BOOL TestOnCopyBand(HPS hps, std::function<void()> callback);
// Runs callback once, on the copying thread and with neither surface
// locked, where the next copy into hps that gave way to the user's thread
// comes back for the surfaces (before it decides whether to copy again).
BOOL TestOnCopyReturn(HPS hps, std::function<void()> callback);

// The colour index a presentation space draws with now.
LONG TestQueryColor(HPS hps);
