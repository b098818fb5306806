// Test API of the kernel services and the audio driver: the beeps the null
// driver recorded, and control over thread creation.
#pragma once

#include <vector>

#include "platform/types.h"

struct TESTBEEP {
    ULONG frequency;  // Hz
    ULONG duration;   // ms
};

// Beeps sounded through the null audio driver since the start or the last
// reset, oldest first.
ULONG TestBeepCount(VOID);
std::vector<TESTBEEP> TestBeeps(VOID);
VOID TestResetBeeps(VOID);
// Waits until at least ulCount beeps have been recorded, at most lTimeoutMs
// (negative: no limit). TRUE when they have.
BOOL TestWaitForBeeps(ULONG ulCount, LONG lTimeoutMs);
// Whether a null beep takes its duration (the default) or returns at once.
VOID TestSetBeepWait(BOOL fWait);
// While held, a null beep does not return (as on a sound server that
// hangs) until the hold is let go or the program's message loop has ended.
VOID TestHoldBeeps(BOOL fHold);

// The next DosCreateThread fails with ERROR_NO_THREAD and starts nothing.
VOID TestFailNextThreadCreation(VOID);
// Threads started by DosCreateThread whose procedure has not returned yet.
ULONG TestRunningThreadCount(VOID);
// Waits until every thread started by DosCreateThread has ended.
VOID TestWaitForAllThreads(VOID);
