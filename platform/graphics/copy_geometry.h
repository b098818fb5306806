// A copy between two devices as its caller asked for it: the four points
// and where the devices lie, before any clipping.
#pragma once

#include <cstdint>

#include "platform/base/pel_rect.h"

namespace vpm {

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

}  // namespace vpm
