// A window manager on the calling thread (the test's thread becomes the
// main thread) over the null display, and a window procedure that records
// what it is sent.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/pm.h"

struct LoggedMsg {
    HWND hwnd;
    USHORT msg;
    MPARAM mp1;
    MPARAM mp2;
};

// Every message RecordingProc sees, in order; cleared by each fixture.
std::vector<LoggedMsg>& MessageLog();
// Messages of one kind from the log.
std::vector<LoggedMsg> LoggedOf(USHORT msg);
std::vector<LoggedMsg> LoggedFor(HWND hwnd, USHORT msg);

// Optional reaction of RecordingProc to a message before default
// processing; return true with *result set to answer it.
using MsgHook = std::function<bool(HWND, USHORT, MPARAM, MPARAM, MRESULT*)>;
void SetMsgHook(MsgHook hook);

MRESULT RecordingProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
// Logs the message and gives the hook its turn; true when it answered.
bool LogAndHook(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2, MRESULT* result);

class WmTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Dispatches posted messages and paints until the queue is empty.
    void Drain();

    HAB hab = 0;
    HMQ hmq = 0;
    static constexpr const char* kClass = "Recorder";
};
