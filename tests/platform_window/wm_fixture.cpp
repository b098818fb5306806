/*
 * Gives each test a message queue on its own thread and a window class whose procedure logs what
 * it receives. A message is logged, offered to the hook and, if not answered there, given default
 * processing. The log and hook are shared by the whole file, so SetUp resets both before any
 * window exists.
 */
#include "wm_fixture.h"

namespace {
std::vector<LoggedMsg> logged;
MsgHook hook;
}  // namespace

std::vector<LoggedMsg>& MessageLog() { return logged; }

std::vector<LoggedMsg> LoggedOf(USHORT msg) {
    std::vector<LoggedMsg> out;
    for (const LoggedMsg& m : logged)
        if (m.msg == msg) out.push_back(m);
    return out;
}

std::vector<LoggedMsg> LoggedFor(HWND hwnd, USHORT msg) {
    std::vector<LoggedMsg> out;
    for (const LoggedMsg& m : logged)
        if (m.msg == msg && m.hwnd == hwnd) out.push_back(m);
    return out;
}

void SetMsgHook(MsgHook h) { hook = std::move(h); }

bool LogAndHook(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2, MRESULT* result) {
    // Logged before the hook runs, so messages the hook answers are in the log too.
    logged.push_back(LoggedMsg{hwnd, msg, mp1, mp2});
    *result = 0;
    return hook && hook(hwnd, msg, mp1, mp2, result);
}

MRESULT RecordingProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    MRESULT r;
    if (LogAndHook(hwnd, msg, mp1, mp2, &r)) return r;
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

void WmTest::SetUp() {
    logged.clear();
    hook = nullptr;
    hab = WinInitialize(0);
    hmq = WinCreateMsgQueue(hab, 0);
    ASSERT_NE(hmq, 0u);
    ASSERT_TRUE(WinRegisterClass(hab, kClass, RecordingProc, 0, 0));
}

void WmTest::TearDown() {
    // A hook may refer to locals of the finished test body, so it goes before the queue's
    // destruction can cause more messages.
    hook = nullptr;
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
}

void WmTest::Drain() {
    QMSG q;
    while (WinPeekMsg(hab, &q, NULLHANDLE, 0, 0, PM_REMOVE)) {
        if (q.msg == WM_QUIT) {
            // Kept for the test to find: put it back and stop.
            WinPostMsg(NULLHANDLE, WM_QUIT, q.mp1, q.mp2);
            // Looping on would fetch the reposted WM_QUIT again without end.
            return;
        }
        WinDispatchMsg(hab, &q);
    }
}
