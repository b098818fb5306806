// What changed in a host window's surface since it was last presented, in
// device pels. The host window owns it and presents from it; the surface
// holds it while attached (Surface::attachDamage), so that whoever draws
// marks it under the surface's lock. A bitmap has none: nobody presents it.
//
// It keeps, for each device row, the one span of columns that changed
// there: a copy that redid a few dozen scattered tiles of a window leaves
// those tiles' rows marked, not the box around them all, so a present can
// send only them (rectangles()).
#pragma once

#include <algorithm>
#include <atomic>
#include <functional>
#include <vector>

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
        if (r.empty()) return;
        if (rows_.size() < static_cast<size_t>(r.y1)) rows_.resize(static_cast<size_t>(r.y1));
        bool added = false;
        for (int y = r.y0; y < r.y1; ++y) {
            Span& s = rows_[static_cast<size_t>(y)];
            if (s.x0 >= s.x1) {
                s = Span{r.x0, r.x1};
                added = true;
                continue;
            }
            if (r.x0 < s.x0) s.x0 = r.x0, added = true;
            if (r.x1 > s.x1) s.x1 = r.x1, added = true;
        }
        area_ = Union(area_, r);
        if (IsUserThread()) noteUserChange();
        if (!added) return;
        pending_.store(true, std::memory_order_release);
        if (listener_) listener_();
    }
    // Whether r lies where changes wait already: most points of a run do.
    bool covers(const PelRect& r) const {
        if (r.empty()) return true;
        if (r.y0 < 0 || static_cast<size_t>(r.y1) > rows_.size()) return false;
        // A row with nothing marked has the empty span (0, 0).
        for (int y = r.y0; y < r.y1; ++y) {
            const Span& s = rows_[static_cast<size_t>(y)];
            if (r.x0 < s.x0 || r.x1 > s.x1) return false;
        }
        return true;
    }
    // A change of the user's thread inside what covers() said.
    void noteUserChange() {
        if (!byUser_.load(std::memory_order_relaxed)) byUser_.store(true, std::memory_order_relaxed);
    }

    // The changed rows as rectangles, rows with the same span together,
    // from the top; they cover exactly what was marked since the last take.
    std::vector<PelRect> rectangles() const {
        std::vector<PelRect> out;
        for (int y = area_.y0; y < area_.y1; ++y) {
            const Span& s = rows_[static_cast<size_t>(y)];
            if (s.x0 >= s.x1) continue;
            if (!out.empty() && out.back().y1 == y && out.back().x0 == s.x0 && out.back().x1 == s.x1)
                out.back().y1 = y + 1;
            else
                out.push_back(PelRect{s.x0, y, s.x1, y + 1});
        }
        return out;
    }
    // Hands out the box around what changed since the last call and
    // forgets it all; false when nothing changed. With the surface's lock
    // held.
    bool take(PelRect* out) {
        byUser_.store(false, std::memory_order_relaxed);
        pending_.store(false, std::memory_order_relaxed);
        if (area_.empty()) return false;
        if (out != nullptr) *out = area_;
        for (int y = area_.y0; y < area_.y1; ++y) rows_[static_cast<size_t>(y)] = Span{};
        area_ = PelRect{};
        return true;
    }
    // The surface has a new size: what lies off it is forgotten.
    void clipTo(const PelRect& bounds) {
        rows_.resize(static_cast<size_t>(std::max(bounds.y1, 0)));
        PelRect area;
        for (int y = std::max(area_.y0, 0); y < std::min(area_.y1, bounds.y1); ++y) {
            Span& s = rows_[static_cast<size_t>(y)];
            s.x0 = std::max(s.x0, bounds.x0);
            s.x1 = std::min(s.x1, bounds.x1);
            if (s.x0 >= s.x1 || y < bounds.y0) {
                s = Span{};
                continue;
            }
            area = Union(area, PelRect{s.x0, y, s.x1, y + 1});
        }
        area_ = area;
    }

    // Read without the lock, by the thread that presents (the user's): it
    // decides from them whether to present now or later without waiting
    // for a copy another thread is making. Whether changes wait to be
    // taken (set, under the lock, before the listener is told); and
    // whether the user's thread made any of them (only that thread sets
    // it, so it reads its own writes). Both end with take().
    bool pending() const { return pending_.load(std::memory_order_acquire); }
    bool byUser() const { return byUser_.load(std::memory_order_relaxed); }

private:
    struct Span {
        int x0 = 0, x1 = 0;  // empty when x1 <= x0
    };
    // Guarded by the surface's lock, like area_ (the box around them).
    std::vector<Span> rows_;
    PelRect area_;
    std::atomic<bool> pending_{false};
    std::atomic<bool> byUser_{false};
    std::function<void()> listener_;
};

}  // namespace vpm
