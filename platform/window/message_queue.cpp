/*
 * Keeps posted messages in a mutex-guarded deque: posting appends and then wakes the driver, while
 * taking scans from the front for the first message that passes both filters.
 */
#include "platform/window/message_queue.h"

#include "platform/window/window_table.h"
#include "platform/window/wm.h"

namespace vpm {

MessageQueue& Queue() {
    // Never destroyed: other threads post into it until the very end.
    static MessageQueue* q = new MessageQueue;
    return *q;
}

bool MessageInRange(USHORT msg, USHORT first, USHORT last) {
    if (first == 0 && last == 0) return true;
    // Both ends count. A wrapped range such as first 0x0400, last 0x0010 accepts 0x0500 and 0x0005
    // but not 0x0100.
    if (first <= last) return msg >= first && msg <= last;
    return msg >= first || msg <= last;
}

void MessageQueue::post(const QMSG& msg) {
    {
        std::lock_guard lock(mutex_);
        messages_.push_back(msg);
    }
    // The lock is released before the wake, so the woken thread does not run straight into a held
    // mutex.
    if (wm::Running()) wm::Driver().wake();
}

bool MessageQueue::take(HWND hwndFilter, USHORT first, USHORT last, bool remove, QMSG* out) {
    std::lock_guard lock(mutex_);
    for (auto it = messages_.begin(); it != messages_.end();) {
        if (it->hwnd != 0 && !IsLiveWindow(it->hwnd)) {
            it = messages_.erase(it);
            continue;
        }
        bool windowPasses = hwndFilter == 0 || (it->hwnd != 0 && IsSelfOrDescendant(hwndFilter, it->hwnd));
        // WM_QUIT ends a loop whatever window it filters on.
        if ((windowPasses || it->msg == WM_QUIT) && MessageInRange(it->msg, first, last)) {
            *out = *it;
            // With remove false the message stays queued, and the next call with the same filter
            // can return it again.
            if (remove) messages_.erase(it);
            return true;
        }
        ++it;
    }
    return false;
}

bool MessageQueue::empty() {
    std::lock_guard lock(mutex_);
    return messages_.empty();
}

void MessageQueue::clear() {
    std::lock_guard lock(mutex_);
    messages_.clear();
}

}  // namespace vpm
