// What changed in a host window's surface since it was last presented, in
// device pels. The host window owns it and presents from it; the surface
// holds it while attached (Surface::attachDamage), so that whoever draws
// marks it under the surface's lock. A bitmap has none: nobody presents it.
#pragma once

#include <atomic>
#include <functional>

#include "platform/base/pel_rect.h"
#include "platform/graphics/surface_mutex.h"

namespace vpm {

class Damage {
public:
    // Called, with the surface's lock held, whenever mark() adds something;
    // it must not take that lock. Set before the damage is attached.
    void setListener(std::function<void()> listener) { listener_ = std::move(listener); }

    // Adds r (clipped to the surface by the caller). Already-pending areas
    // were announced once: the presenter takes them all together.
    void mark(const PelRect& r) {
        const PelRect grown = Union(area_, r);
        const bool added = !(grown == area_);
        area_ = grown;
        if (IsUserThread()) noteUserChange();
        if (!added) return;
        pending_.store(true, std::memory_order_release);
        if (listener_) listener_();
    }
    // Whether r lies where changes wait already: most points of a run do.
    bool covers(const PelRect& r) const { return area_.contains(r); }
    // A change of the user's thread inside what covers() said.
    void noteUserChange() {
        if (!byUser_.load(std::memory_order_relaxed)) byUser_.store(true, std::memory_order_relaxed);
    }

    // Hands out the changed area since the last call and forgets it; false
    // when nothing changed. With the surface's lock held.
    bool take(PelRect* out) {
        byUser_.store(false, std::memory_order_relaxed);
        pending_.store(false, std::memory_order_relaxed);
        if (area_.empty()) return false;
        if (out != nullptr) *out = area_;
        area_ = PelRect{};
        return true;
    }
    // The surface has a new size.
    void clipTo(const PelRect& bounds) { area_ = Intersect(area_, bounds); }

    // Read without the lock, by the thread that presents (the user's): it
    // decides from them whether to present now or later without waiting
    // for a copy another thread is making. Whether changes wait to be
    // taken (set, under the lock, before the listener is told); and
    // whether the user's thread made any of them (only that thread sets
    // it, so it reads its own writes). Both end with take().
    bool pending() const { return pending_.load(std::memory_order_acquire); }
    bool byUser() const { return byUser_.load(std::memory_order_relaxed); }

private:
    PelRect area_;  // guarded by the surface's lock
    std::atomic<bool> pending_{false};
    std::atomic<bool> byUser_{false};
    std::function<void()> listener_;
};

}  // namespace vpm
