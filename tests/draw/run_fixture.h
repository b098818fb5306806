// A drawing block the way the program sets it up — a picture in a memory
// presentation space and a stand-in client window — and runs started on it
// the way a parameter dialog starts them.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "draw/drawblock.h"
#include "platform/testapi.h"
#include "tests/draw/orbit_model.h"

namespace drawtest {

struct PictureSetup {
    SHORT cxFull = 640;  // what the runs build their view matrix for
    SHORT cyFull = 480;
    // The bitmap really selected (0: cxFull × cyFull) and how far the page
    // viewport moves the picture on it. A moved viewport is a lens onto
    // points that lie off the picture.
    LONG cxBitmap = 0;
    LONG cyBitmap = 0;
    LONG dx = 0;
    LONG dy = 0;
    // The client window (0: the picture's size, so a copy is pel for pel).
    SHORT cxClient = 0;
    SHORT cyClient = 0;
};

// 0x00RRGGBB of a colour index as the graphics layer draws it, and of an
// erased pel.
ULONG ColorRgb(LONG lColor);
ULONG BackgroundRgb();

class DrawFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void CreatePicture(const PictureSetup& setup = PictureSetup{});

    // The dialog's start, up to the thread's release.
    void StartHeld(PFNTHREAD pfn, const std::vector<double>& params);
    void Release();
    // Waits until the drawing thread has ended.
    void WaitEnd();
    // A whole run; the stop flag goes up while the stopAfter-th point is
    // plotted (0: before the thread is released).
    void Run(PFNTHREAD pfn, const std::vector<double>& params, size_t stopAfter = kNoStop);

    // Takes the completion messages posted to the client so far; each must
    // have both parameters 0.
    int TakeCompletionMessages();
    // The run's normal end: semaphores as a run leaves them, one 440 Hz
    // 200 ms beep, one completion message.
    void ExpectNormalEnd(ULONG beepsBefore);

    TESTPELS Picture() const;
    TESTPELS Window() const;
    ULONG Copies() const { return TestBlitCount(DrawBlock.hpsWindow); }
    ULONG Points() const { return TestSetPelCount(DrawBlock.hpsMemory); }

    // What the picture holds after a run of window w that plotted the
    // first count of points: background, red axes, dark-blue points.
    TESTPELS Expected(const WorldWindow& w, const std::vector<WorldPoint>& points, size_t count) const;
    TESTPELS Expected(const WorldWindow& w, const ViewMatrix& m, const std::vector<WorldPoint>& points,
                      size_t count) const;

    PictureSetup setup_;
    HMQ hmq_ = NULLHANDLE;
    HDC hdcMemory_ = NULLHANDLE;
    HDC hdcWindow_ = NULLHANDLE;
};

// Every pel equal; on failure names how many differ and the first few.
::testing::AssertionResult SamePels(const TESTPELS& actual, const TESTPELS& expected);
// Distinct pels of a picture with the given colour.
std::vector<Pel> PelsOfColor(const TESTPELS& pels, ULONG rgb);

}  // namespace drawtest
