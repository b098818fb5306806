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
    // A small picture: the copies are not what is under test here.
    PictureSetup small;
    small.cxFull = 64;
    small.cyFull = 48;
    CreatePicture(small);

    std::atomic<bool> fDone{false};
    std::atomic<ULONG> cPaints{0};
    // Paints whenever the picture has changed since its last paint, and
    // resizes the client between paints.
    std::thread painter([&] {
        SHORT cx = 64;
        ULONG ulPelsPainted = ~0u;
        while (!fDone.load()) {
            const ULONG ulPels = TestSetPelCount(DrawBlock.hpsMemory);
            if (ulPels != ulPelsPainted) {
                COPYPICTURE(DrawBlock.hpsWindow, DrawBlock.hpsMemory, DrawBlock.cxClient, DrawBlock.cyClient,
                            DrawBlock.cxFull, DrawBlock.cyFull);
                ulPelsPainted = ulPels;
                ++cPaints;
            }
            cx = cx == 64 ? 32 : 64;
            DrawBlock.cxClient = cx;
            DrawBlock.cyClient = static_cast<SHORT>(cx * 3 / 4);
            std::this_thread::yield();
        }
    });

    const int cRuns = 240;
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
            for (int spin = 0; spin < 50 * (i % 7); ++spin) std::this_thread::yield();
            DrawBlock.fStop = 1;
            break;
        default:  // the short Hénon run goes to its end, the others are stopped
            Release();
            if (c.pfn != HENONTHREAD) DrawBlock.fStop = 1;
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
