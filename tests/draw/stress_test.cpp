// Runs started, stopped and restarted many times while another thread
// paints from the picture and resizes the client, as the main thread does.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "draw/frame.h"
#include "tests/draw/run_cases.h"
#include "tests/draw/run_fixture.h"

namespace drawtest {
namespace {

class DrawStress : public DrawFixture {};

TEST_F(DrawStress, StartStopAndRestartWhilePainting) {
    PictureSetup small;
    small.cxFull = 320;
    small.cyFull = 240;
    CreatePicture(small);

    std::atomic<bool> fDone{false};
    std::atomic<ULONG> cPaints{0};
    std::thread painter([&] {
        SHORT cx = 320;
        while (!fDone.load()) {
            COPYPICTURE(DrawBlock.hpsWindow, DrawBlock.hpsMemory, DrawBlock.cxClient, DrawBlock.cyClient,
                        DrawBlock.cxFull, DrawBlock.cyFull);
            cx = cx == 320 ? 160 : 320;
            DrawBlock.cxClient = cx;
            DrawBlock.cyClient = static_cast<SHORT>(cx * 3 / 4);
            ++cPaints;
        }
    });

    const int cRuns = 300;
    int cMessages = 0;
    for (int i = 0; i < cRuns; ++i) {
        const RunCase& c = kRunCases[i % 3];
        // The dialog's start: the previous thread must be gone first.
        WAITDRAWTHREAD();
        StartHeld(c.pfn, c.params);
        switch (i % 4) {
        case 0:  // stopped before it could begin
            DrawBlock.fStop = 1;
            Release();
            break;
        case 1:  // stopped while it starts
            Release();
            DrawBlock.fStop = 1;
            break;
        case 2:  // stopped somewhere inside
            Release();
            for (int spin = 0; spin < 1000 * (i % 7); ++spin) std::this_thread::yield();
            DrawBlock.fStop = 1;
            break;
        default:  // runs to its end, unless it is the long Duffing run
            Release();
            if (c.pfn == DUFFINGTHREAD) DrawBlock.fStop = 1;
            break;
        }
        cMessages += TakeCompletionMessages();
    }
    WAITDRAWTHREAD();
    cMessages += TakeCompletionMessages();
    fDone = true;
    painter.join();

    EXPECT_EQ(cMessages, cRuns);
    EXPECT_EQ(TestBeepCount(), static_cast<ULONG>(cRuns));
    EXPECT_EQ(DrawBlock.semBusy.load(), 0u);
    EXPECT_NE(DrawBlock.semGo.load(), 0u);
    EXPECT_EQ(TestRunningThreadCount(), 0u);
    EXPECT_GT(cPaints.load(), 0u);
}

}  // namespace
}  // namespace drawtest
