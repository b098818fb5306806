// What the bit-block transfer remembers of the last whole copy made through
// a presentation space (the target's), for a copy that gave way to the
// user's thread and comes back (blit_give_way.cpp): whether that thread
// made the very same copy meanwhile, from the same source into the same
// target, with neither of them changed since, so that every pel already is
// what the copy would write. Surfaces are known by id and by the count of
// holds of their lock that may have changed them.
#pragma once

#include <cstdint>
#include <mutex>

#include "platform/graphics/pel_rect.h"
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
    // and neither surface has changed since. Both surfaces locked.
    bool holds(const CopyGeometry& geometry, Surface& source, Surface& target) {
        std::lock_guard lock(mutex_);
        return geometry_ == geometry && source_ == SurfaceState{source.id(), source.mutex().generation()} &&
               target_ == SurfaceState{target.id(), target.mutex().generation()};
    }
    // That copy has just been made whole. Both surfaces locked: the hold
    // on the target ends as one more change of it.
    void record(const CopyGeometry& geometry, Surface& source, Surface& target) {
        std::lock_guard lock(mutex_);
        geometry_ = geometry;
        source_ = SurfaceState{source.id(), source.mutex().generation()};
        target_ = SurfaceState{target.id(), target.mutex().generation() + 1};
    }

private:
    struct SurfaceState {
        uint64_t id = 0;  // no surface has id 0: a new memo holds nothing
        uint64_t generation = 0;
        friend bool operator==(const SurfaceState&, const SurfaceState&) = default;
    };

    // Two copies through one space may come from threads holding the locks
    // of different surfaces (its bitmap swapped meanwhile).
    std::mutex mutex_;
    CopyGeometry geometry_;
    SurfaceState source_, target_;
};

}  // namespace vpm
