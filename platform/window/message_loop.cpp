// Getting, peeking, dispatching, posting and sending messages.
#include <chrono>

#include "platform/drivers/audio/audio.h"
#include "platform/window/host.h"
#include "platform/window/main_tasks.h"
#include "platform/window/message_queue.h"
#include "platform/window/window_table.h"
#include "platform/window/wm.h"
#include "platform/window/wm_internal.h"

namespace vpm {

namespace {

// One round of looking for work: posted messages come first, then input,
// then a paint.
bool fetchMessage(HWND hwndFilter, USHORT first, USHORT last, bool remove, QMSG* out) {
    RunMainTasks();
    if (Queue().take(hwndFilter, first, last, remove, out)) return true;
    if (NextInputMessage(hwndFilter, first, last, remove, out)) return true;
    if (Queue().take(hwndFilter, first, last, remove, out)) return true;
    if (MessageInRange(WM_PAINT, first, last) && NextPaintMessage(hwndFilter, out)) return true;
    return false;
}

// Milliseconds to wait for `due` (rounded up, so the wait never ends just
// before it); -1 for no time limit.
int TimeoutUntil(std::chrono::steady_clock::time_point due) {
    if (due == std::chrono::steady_clock::time_point::max()) return -1;
    const auto left = due - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) return 0;
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

}  // namespace

}  // namespace vpm

using namespace vpm;

BOOL WinGetMsg(HAB, PQMSG pqmsg, HWND hwndFilter, USHORT msgFilterFirst, USHORT msgFilterLast) {
    QMSG scratch{};
    QMSG* out = pqmsg ? pqmsg : &scratch;
    // A thread without the queue has nothing to wait for: it is told to
    // stop at once rather than left hanging.
    if (!wm::OnMainThread()) {
        *out = QMSG{};
        out->msg = WM_QUIT;
        return FALSE;
    }
    for (;;) {
        if (fetchMessage(hwndFilter, msgFilterFirst, msgFilterLast, true, out)) {
            // The program is ending: a thread sounding a beep, which the
            // windows wait for as they go, no longer waits out its tone.
            if (out->msg == WM_QUIT) Audio().programEnding();
            return out->msg != WM_QUIT;
        }
        // Out of messages: the screen is brought up to date, but for the
        // changes of other threads held back by pacing, and the loop sleeps
        // until the next event or until the first of those is due.
        const auto due = PresentAll(Pacing::Paced);
        wm::Driver().wait(TimeoutUntil(due));
    }
}

BOOL WinPeekMsg(HAB, PQMSG pqmsg, HWND hwndFilter, USHORT msgFilterFirst, USHORT msgFilterLast, USHORT fs) {
    if (!wm::OnMainThread() || !pqmsg) return FALSE;
    if (fetchMessage(hwndFilter, msgFilterFirst, msgFilterLast, (fs & PM_REMOVE) != 0, pqmsg)) return TRUE;
    // Unpaced: a caller that peeks does not sleep until a held-back present
    // is due, and may not come back for a while; everything goes now.
    PresentAll();
    return FALSE;
}

MRESULT WinDispatchMsg(HAB, PQMSG pqmsg) {
    if (!wm::OnMainThread() || !pqmsg) return 0;
    Window* w = FindWindow(pqmsg->hwnd);
    if (!w) return 0;
    if (pqmsg->msg != WM_PAINT) return w->proc(pqmsg->hwnd, pqmsg->msg, pqmsg->mp1, pqmsg->mp2);
    w->paintedSinceDispatch = false;
    MRESULT r = w->proc(pqmsg->hwnd, pqmsg->msg, pqmsg->mp1, pqmsg->mp2);
    // A window procedure that ignores WM_PAINT would be asked again and
    // again; it is taken as painted instead.
    if (Window* after = FindWindow(pqmsg->hwnd); after && !after->paintedSinceDispatch) ValidateWindow(pqmsg->hwnd);
    return r;
}

BOOL WinPostMsg(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    if (!wm::Running()) return FALSE;
    // A message without a window belongs to the queue of the thread that
    // posts it; only the main thread has one.
    if (hwnd == 0 ? !wm::OnMainThread() : !IsLiveWindow(hwnd)) return FALSE;
    QMSG m{};
    m.hwnd = hwnd;
    m.msg = msg;
    m.mp1 = mp1;
    m.mp2 = mp2;
    m.time = wm::Now();
    Queue().post(m);
    return TRUE;
}

MRESULT WinSendMsg(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    // Windows belong to the main thread; another thread's send does nothing.
    if (!wm::OnMainThread()) return 0;
    Window* w = FindWindow(hwnd);
    if (!w || !w->proc) return 0;
    return w->proc(hwnd, msg, mp1, mp2);
}
