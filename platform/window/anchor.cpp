// Anchor blocks: one per thread that asks. The handle only proves the
// thread connected; no call checks it beyond that.
#include <mutex>
#include <set>

#include "platform/win.h"

namespace {

struct Anchors {
    std::mutex mutex;
    std::set<HAB> live;
    HAB next = 1;
};

// Never destroyed: a drawing thread may still end its anchor block while
// the process exits.
Anchors& anchors() {
    static Anchors* a = new Anchors;
    return *a;
}
thread_local HAB threadAnchor = 0;

}  // namespace

HAB WinInitialize(USHORT) {
    Anchors& a = anchors();
    std::lock_guard lock(a.mutex);
    // A second call on the same thread gets the block it already has.
    if (threadAnchor != 0 && a.live.count(threadAnchor)) return threadAnchor;
    HAB hab = a.next++;
    a.live.insert(hab);
    threadAnchor = hab;
    return hab;
}

BOOL WinTerminate(HAB hab) {
    Anchors& a = anchors();
    std::lock_guard lock(a.mutex);
    if (hab == 0 || hab != threadAnchor || !a.live.erase(hab)) return FALSE;
    threadAnchor = 0;
    return TRUE;
}
