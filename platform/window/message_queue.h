// The main thread's queue of posted messages. Any thread posts; only the
// main thread takes. Posting wakes the main thread's wait at once.
#pragma once

#include <deque>
#include <mutex>

#include "platform/win.h"

namespace vpm {

class MessageQueue {
public:
    void post(const QMSG& msg);
    // The first message that passes the filter (window and its
    // descendants; message range as WinGetMsg takes it). Messages for
    // windows that no longer exist are dropped on the way.
    bool take(HWND hwndFilter, USHORT first, USHORT last, bool remove, QMSG* out);
    bool empty();
    void clear();

private:
    std::mutex mutex_;
    std::deque<QMSG> messages_;
};

MessageQueue& Queue();

// WinGetMsg's message range: 0, 0 is every message; first > last wraps.
bool MessageInRange(USHORT msg, USHORT first, USHORT last);

}  // namespace vpm
