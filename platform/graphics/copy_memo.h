// What the bit-block transfer remembers of the last whole copy made through
// a presentation space (the target's), for a copy that gave way to the
// user's thread and comes back (blit_give_way.cpp): whether that thread
// made the very same copy meanwhile, from the same source into the same
// target, with neither of them written since, so that every pel already is
// what the copy would write. Surfaces are known by id and version, and a
// version moves with every write, whatever lock its writer took: a write
// in between never passes for none.
#pragma once

#include <cstdint>
#include <mutex>

#include "platform/base/pel_rect.h"
#include "platform/graphics/surface.h"

namespace vpm {

// A copy as its caller asked for it.
struct CopyGeometry {
    // Its size in target pels and in source pels (may be larger than an int).
    int64_t targetWidth = 0, targetHeight = 0, sourceWidth = 0, sourceHeight = 0;
    // Lower-left corners: the target's in its device pels, the source's in
    // its bitmap pels.
    int64_t targetX = 0, targetY = 0, sourceX = 0, sourceY = 0;
    // Where the two devices lie in their surfaces.
    PelRect targetArea, sourceArea;
    friend bool operator==(const CopyGeometry&, const CopyGeometry&) = default;
};

class CopyMemo {
public:
    // Whether the last copy recorded is `geometry` from source into target,
    // and neither surface has been written since. Both surfaces locked.
    bool holds(const CopyGeometry& geometry, const Surface& source, const Surface& target) {
        std::lock_guard lock(mutex_);
        return geometry_ == geometry && source_ == StateOf(source) && target_ == StateOf(target);
    }
    // That copy has just been made whole. Both surfaces locked.
    void record(const CopyGeometry& geometry, const Surface& source, const Surface& target) {
        std::lock_guard lock(mutex_);
        geometry_ = geometry;
        source_ = StateOf(source);
        target_ = StateOf(target);
    }

private:
    struct SurfaceState {
        uint64_t id = 0;  // no surface has id 0: a new memo holds nothing
        uint64_t version = 0;
        friend bool operator==(const SurfaceState&, const SurfaceState&) = default;
    };
    static SurfaceState StateOf(const Surface& s) { return SurfaceState{s.id(), s.version()}; }

    // Two copies through one space may come from threads holding the locks
    // of different surfaces (its bitmap swapped meanwhile).
    std::mutex mutex_;
    CopyGeometry geometry_;
    SurfaceState source_, target_;
};

}  // namespace vpm
