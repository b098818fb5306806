// Closing the main window: the loop ends, a running draw is stopped and
// awaited before the window and the surfaces go, and the process exits 0.
// The session ending the program (SIGTERM on a real screen) closes it the
// same way.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ostream>
#include <string>
#include <thread>

#include "draw/drawblock.h"
#include "platform/drivers/driver_log.h"
#include "program_fixture.h"
#include "res/vortane.h"

namespace {

enum class CloseBy { HostButton, AltF4, SessionEnd };

const char* NameOf(CloseBy how) {
    switch (how) {
    case CloseBy::HostButton:
        return "HostButton";
    case CloseBy::AltF4:
        return "AltF4";
    case CloseBy::SessionEnd:
        return "SessionEnd";
    }
    return "Unknown";
}
void PrintTo(CloseBy how, std::ostream* os) { *os << NameOf(how); }

void RequestClose(CloseBy how) {
    switch (how) {
    case CloseBy::HostButton:
        ASSERT_TRUE(TestCloseHost(TestFrameWindow()));
        break;
    case CloseBy::AltF4:
        TestKey(VK_F4, KC_ALT);
        break;
    case CloseBy::SessionEnd:
        TestRequestQuit();
        break;
    }
}

class ClosingTest : public ProgramTest, public ::testing::WithParamInterface<CloseBy> {};

}  // namespace

TEST_P(ClosingTest, WhileARunDrawsWaitsForItThenExitsWithZero) {
    bool surfacesAliveAtStop = false;
    AtPoint(100, [&] {
        RequestClose(GetParam());
        // Window destruction raises the stop flag and then waits for this
        // thread; the picture must still be there.
        ASSERT_TRUE(WaitUntil([] { return DrawBlock.fStop == 1; }));
        surfacesAliveAtStop = TestSelectedBitmap(DrawBlock.hpsMemory) == hbmPicture && hbmPicture != 0;
    });
    HPS hpsMemory = 0;
    OnMainThread([&] { hpsMemory = DrawBlock.hpsMemory; });
    StartRunDirectly(DUFFINGTHREAD, {1.0, 0.3, 0.0, 10.0});

    int exitCode = -1;
    ASSERT_TRUE(TestWaitProgramExit(20000, &exitCode));
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(surfacesAliveAtStop);
    // The run went through its normal end, then the surfaces were released.
    EXPECT_EQ(TestBeepCount(), 1u);
    EXPECT_EQ(TestRunningThreadCount(), 0u);
    EXPECT_LT(TestSetPelCount(hpsMemory), 10000u);
    EXPECT_EQ(TestSelectedBitmap(hpsMemory), 0u);
}

// The run's end beep is still sounding when the window closes (here it
// would sound for ever): the window and the program go without waiting for
// its end.
TEST_P(ClosingTest, DuringTheEndBeepDoesNotWaitItOut) {
    TestHoldBeeps(TRUE);
    StartRunDirectly(HENONTHREAD, {1.4, 0.3});
    ASSERT_TRUE(TestWaitForBeeps(1, 10000));
    RequestClose(GetParam());
    int exitCode = -1;
    const bool exited = TestWaitProgramExit(10000, &exitCode);
    TestHoldBeeps(FALSE);
    ASSERT_TRUE(exited) << "the end waits for the beep";
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(TestRunningThreadCount(), 0u);
}

TEST_P(ClosingTest, WithNoRunEverStartedDoesNotBlock) {
    RequestClose(GetParam());
    int exitCode = -1;
    ASSERT_TRUE(TestWaitProgramExit(10000, &exitCode));
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(TestBeepCount(), 0u);
}

TEST_P(ClosingTest, WithADialogOpenEndsTheDialogAndTheProgram) {
    TestKeyChar('t', KC_ALT);
    TestKey(VK_DOWN);
    TestKey(VK_NEWLINE);
    ASSERT_TRUE(TestWaitIdle());
    ASSERT_NE(TestActiveDialog(), 0u);
    // Alt+F4 and a close button cancel the dialog first, as Esc would; the
    // session's request ends the program at once.
    if (GetParam() == CloseBy::HostButton)
        ASSERT_TRUE(TestCloseHost(TestActiveDialog()));
    else
        RequestClose(GetParam());
    if (GetParam() != CloseBy::SessionEnd) {
        ASSERT_TRUE(TestWaitIdle());
        EXPECT_EQ(TestActiveDialog(), 0u);
        RequestClose(GetParam());
    }
    int exitCode = -1;
    ASSERT_TRUE(TestWaitProgramExit(10000, &exitCode));
    EXPECT_EQ(exitCode, 0);
}

std::string CloseByName(const ::testing::TestParamInfo<CloseBy>& param) { return NameOf(param.param); }

INSTANTIATE_TEST_SUITE_P(CloseBy, ClosingTest,
                         ::testing::Values(CloseBy::HostButton, CloseBy::AltF4, CloseBy::SessionEnd), CloseByName);

// The drivers end in one order, once, on the thread that ran the program:
// audio first (its thread may still hold the library after the last beep),
// then the display.
TEST_F(ProgramTest, ShutdownClosesAudioThenDisplayOnceOnTheMainThread) {
    std::thread::id mainThread;
    OnMainThread([&] { mainThread = std::this_thread::get_id(); });
    StartRunDirectly(HENONTHREAD, {1.4, 0.3});
    ASSERT_TRUE(TestWaitIdle(TRUE));
    vpm::ClearDriverCloses();
    TestKey(VK_F4, KC_ALT);
    int exitCode = -1;
    ASSERT_TRUE(TestWaitProgramExit(10000, &exitCode));
    EXPECT_EQ(exitCode, 0);
    const std::vector<vpm::DriverClose> closes = vpm::DriverCloses();
    ASSERT_EQ(closes.size(), 2u);
    EXPECT_EQ(closes[0].driver, "audio");
    EXPECT_EQ(closes[1].driver, "display");
    for (const vpm::DriverClose& c : closes) EXPECT_EQ(c.thread, mainThread) << c.driver;
}

// Whatever ends the process, static destruction must not pull the window
// manager or the drivers from under a thread that is still at work: here
// the main thread exits (as Xlib's handler of a fatal error does) while the
// drawing thread keeps posting to the window.
TEST_F(ProgramTest, ExitWhileTheDrawingThreadPostsEndsCleanly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::atomic<bool> posting{false};
            AtPoint(100, [&] {
                HWND client = TestClientWindow();
                posting = true;
                for (;;) {
                    WinPostMsg(client, WM_USER + 2, 0, 0);
                    std::this_thread::yield();
                }
            });
            StartRunDirectly(DUFFINGTHREAD, {1.0, 0.3, 0.0, 10.0});
            ASSERT_TRUE(WaitUntil([&] { return posting.load(); }));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            OnMainThread([] { std::exit(3); });
        },
        ::testing::ExitedWithCode(3), "");
}
