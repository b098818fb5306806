// What the bit-block transfer remembers of the last whole copy made through
// a presentation space (the target's): the copy, and both surfaces by id
// and version. A version moves with every write, whatever lock its writer
// took, so a write in between never passes for none. Two uses:
//  - the same copy again with neither surface written since: every pel
//    already is what the copy would write (a copy that gave way to the
//    user's thread, which made that very copy meanwhile, comes back to
//    find so; blit_give_way.cpp);
//  - the same copy again into a target nobody wrote since: the target
//    holds the copy of the source as it was at the recorded version, and
//    only the parts whose source changed after it need making again
//    (changed_pieces.h).
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>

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
    // and neither surface has been written since. Both surfaces locked.
    bool holds(const CopyGeometry& geometry, const Surface& source, const Surface& target) {
        std::lock_guard lock(mutex_);
        return geometry_ == geometry && source_ == StateOf(source) && target_ == StateOf(target);
    }
    // The source's version at the last copy recorded, when that copy was
    // `geometry` from source into target and the target has not been
    // written since; the source may have been. Both surfaces locked.
    std::optional<uint64_t> sourceVersionBehind(const CopyGeometry& geometry, const Surface& source,
                                                const Surface& target) {
        std::lock_guard lock(mutex_);
        if (!(geometry_ == geometry) || source_.id != source.id() || !(target_ == StateOf(target))) return std::nullopt;
        return source_.version;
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
