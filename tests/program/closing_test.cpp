// Closing the main window: the loop ends, a running draw is stopped and
// awaited before the window and the surfaces go, and the process exits 0.
#include <ostream>
#include <string>

#include "draw/drawblock.h"
#include "program_fixture.h"

namespace {

enum class CloseBy { HostButton, AltF4 };

const char* NameOf(CloseBy how) { return how == CloseBy::HostButton ? "HostButton" : "AltF4"; }
void PrintTo(CloseBy how, std::ostream* os) { *os << NameOf(how); }

void RequestClose(CloseBy how) {
    if (how == CloseBy::HostButton)
        ASSERT_TRUE(TestCloseHost(TestFrameWindow()));
    else
        TestKey(VK_F4, KC_ALT);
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

TEST_P(ClosingTest, WithNoRunEverStartedDoesNotBlock) {
    RequestClose(GetParam());
    int exitCode = -1;
    ASSERT_TRUE(TestWaitProgramExit(10000, &exitCode));
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(TestBeepCount(), 0u);
}

std::string CloseByName(const ::testing::TestParamInfo<CloseBy>& param) { return NameOf(param.param); }

INSTANTIATE_TEST_SUITE_P(CloseBy, ClosingTest, ::testing::Values(CloseBy::HostButton, CloseBy::AltF4), CloseByName);
