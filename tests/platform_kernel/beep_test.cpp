/*
 * Checks that beeps and alarms reach the null audio driver's record with their frequency and
 * duration, and when the caller has to wait for the sound. DosBeep takes the tone's full duration
 * unless TestSetBeepWait(FALSE) is called first, so tests with long or many tones switch the wait
 * off. The counts compared are absolute, so each test relies on an empty record when it begins.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "platform/drivers/audio/audio.h"
#include "platform/drivers/audio/null_audio.h"
#include "platform/drivers/selection.h"
#include "platform/kernel.h"
#include "platform/pm.h"
#include "platform/testapi/kernel.h"

namespace {

using Clock = std::chrono::steady_clock;

TEST(Beep, TestsUseTheNullDriver) {
    ASSERT_TRUE(vpm::NullDriversSelected());
    EXPECT_EQ(&vpm::Audio(), static_cast<vpm::AudioDriver*>(&vpm::NullAudio()));
}

TEST(Beep, IsRecordedAndTakesItsDuration) {
    const auto start = Clock::now();
    EXPECT_EQ(DosBeep(440, 200), NO_ERROR);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(200));
    ASSERT_EQ(TestBeepCount(), 1u);
    EXPECT_EQ(TestBeeps()[0].frequency, 440u);
    EXPECT_EQ(TestBeeps()[0].duration, 200u);
}

TEST(Beep, WithoutWaitingStillRecordsEveryBeepInOrder) {
    TestSetBeepWait(FALSE);
    // Both ends of the accepted range, 37 and 32767, and both extremes of duration; with waiting
    // on, the 65535 ms tone alone would take over a minute.
    const USHORT tones[][2] = {{37, 1}, {440, 200}, {880, 40}, {32767, 65535}, {1000, 0}};
    for (const auto& t : tones) EXPECT_EQ(DosBeep(t[0], t[1]), NO_ERROR);
    const std::vector<TESTBEEP> beeps = TestBeeps();
    ASSERT_EQ(beeps.size(), std::size(tones));
    for (size_t i = 0; i < beeps.size(); ++i) {
        EXPECT_EQ(beeps[i].frequency, tones[i][0]);
        EXPECT_EQ(beeps[i].duration, tones[i][1]);
    }
    TestResetBeeps();
    EXPECT_EQ(TestBeepCount(), 0u);
}

TEST(Beep, FrequencyOutOfRangeIsRefusedSilently) {
    TestSetBeepWait(FALSE);
    // 36 and 32768 lie just outside the accepted range, 0 and 65535 at the ends of USHORT.
    for (USHORT f : {USHORT{0}, USHORT{36}, USHORT{32768}, USHORT{65535}}) {
        EXPECT_EQ(DosBeep(f, 100), ERROR_INVALID_PARAMETER) << f;
    }
    EXPECT_EQ(TestBeepCount(), 0u);
}

TEST(Beep, BeepsFromSeveralThreadsAreAllRecorded) {
    TestSetBeepWait(FALSE);
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([] {
            for (int k = 0; k < 25; ++k) DosBeep(440, 1);
        });
    // 4 threads of 25 beeps make 100; the count is checked again after the joins to catch any
    // extra ones.
    EXPECT_TRUE(TestWaitForBeeps(100, 10000));
    for (auto& t : threads) t.join();
    EXPECT_EQ(TestBeepCount(), 100u);
}

// A full entry field refuses every further key with an alarm, on the main
// thread: an alarm that waited for the sound would freeze the window.
TEST(Beep, AnAlarmNeverWaitsForTheSound) {
    TestHoldBeeps(TRUE);  // a sound server that hangs
    auto alarms = std::async(std::launch::async, [] {
        for (int i = 0; i < 1000; ++i) WinAlarm(HWND_DESKTOP, WA_ERROR);
    });
    const bool returned = alarms.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    // Let go before the checks: the future from std::async blocks in its destructor until its
    // thread ends, so alarms still held would hang the test instead of failing it.
    TestHoldBeeps(FALSE);
    EXPECT_TRUE(returned);
    EXPECT_EQ(TestBeepCount(), 1000u) << "the null driver records every alarm";
    EXPECT_EQ(TestBeeps()[0].frequency, 880u);
    EXPECT_EQ(TestBeeps()[0].duration, 40u);
}

TEST(Beep, WaitingForBeepsThatDoNotComeTimesOut) {
    EXPECT_FALSE(TestWaitForBeeps(1, 0));
    TestSetBeepWait(FALSE);
    DosBeep(440, 5);
    // The beep is on record once DosBeep returns, so a timeout of 0 is enough.
    EXPECT_TRUE(TestWaitForBeeps(1, 0));
}

}  // namespace
