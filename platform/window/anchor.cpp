// Anchor blocks: one per thread that asks. The handle only proves the
// thread connected; no call checks it beyond that.
#include <mutex>
#include <set>

#include "platform/win.h"

namespace {

std::mutex anchorMutex;
std::set<HAB> liveAnchors;
HAB nextAnchor = 1;
thread_local HAB threadAnchor = 0;

}  // namespace

HAB WinInitialize(USHORT) {
    std::lock_guard lock(anchorMutex);
    // A second call on the same thread gets the block it already has.
    if (threadAnchor != 0 && liveAnchors.count(threadAnchor)) return threadAnchor;
    HAB hab = nextAnchor++;
    liveAnchors.insert(hab);
    threadAnchor = hab;
    return hab;
}

BOOL WinTerminate(HAB hab) {
    std::lock_guard lock(anchorMutex);
    if (hab == 0 || hab != threadAnchor || !liveAnchors.erase(hab)) return FALSE;
    threadAnchor = 0;
    return TRUE;
}
