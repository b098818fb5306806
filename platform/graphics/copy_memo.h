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
// It also keeps the plan of the last copy (copy_plan.h), which a copy made
// again with the same geometry between surfaces of the same sizes reuses.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/graphics/copy_geometry.h"
#include "platform/graphics/copy_plan.h"
#include "platform/graphics/surface.h"

namespace vpm {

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

    // The plan of `geometry` from source into target: the last one made,
    // when it was for the same geometry and surfaces of the same sizes.
    // Both surfaces locked.
    std::shared_ptr<const CopyPlan> planFor(const CopyGeometry& geometry, const Surface& source,
                                            const Surface& target) {
        const PlanKey key{geometry, Size(source), Size(target)};
        std::lock_guard lock(mutex_);
        if (!plan_ || !(planKey_ == key)) {
            plan_ = std::make_shared<const CopyPlan>(PlanCopy(target, source, geometry));
            planKey_ = key;
        }
        return plan_;
    }

private:
    struct SurfaceSize {
        PelRect logical;
        int scale = 0;
        friend bool operator==(const SurfaceSize&, const SurfaceSize&) = default;
    };
    static SurfaceSize Size(const Surface& s) { return SurfaceSize{s.logicalBounds(), s.scale()}; }
    struct PlanKey {
        CopyGeometry geometry;
        SurfaceSize source, target;
        friend bool operator==(const PlanKey&, const PlanKey&) = default;
    };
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
    std::shared_ptr<const CopyPlan> plan_;
    PlanKey planKey_;
};

}  // namespace vpm
