/*
 * Forwards the kernel test API to the null audio driver and the thread service, converting only
 * the types at the border.
 */
#include "platform/testapi/kernel.h"

#include "platform/drivers/audio/null_audio.h"
#include "platform/kernel/thread_control.h"

ULONG TestBeepCount(VOID) { return static_cast<ULONG>(vpm::NullAudioBeeps().size()); }

std::vector<TESTBEEP> TestBeeps(VOID) {
    std::vector<TESTBEEP> out;
    // The records are copied into the API's own type, so tests need not include the driver's
    // header.
    for (const vpm::BeepRecord& b : vpm::NullAudioBeeps()) out.push_back(TESTBEEP{b.frequency, b.milliseconds});
    return out;
}

VOID TestResetBeeps(VOID) { vpm::NullAudioReset(); }

BOOL TestWaitForBeeps(ULONG ulCount, LONG lTimeoutMs) {
    return vpm::NullAudioWaitForBeeps(ulCount, lTimeoutMs) ? TRUE : FALSE;
}

// Comparing with FALSE makes every nonzero BOOL count as true.
VOID TestSetBeepWait(BOOL fWait) { vpm::NullAudioSetWait(fWait != FALSE); }

VOID TestHoldBeeps(BOOL fHold) { vpm::NullAudioHold(fHold != FALSE); }

VOID TestFailNextThreadCreation(VOID) { vpm::kernel::FailNextThreadCreation(); }

ULONG TestRunningThreadCount(VOID) { return static_cast<ULONG>(vpm::kernel::RunningThreadCount()); }

VOID TestWaitForAllThreads(VOID) { vpm::kernel::WaitForAllThreads(); }
