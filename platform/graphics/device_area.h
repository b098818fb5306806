// A device's place in its surface: device pel (0, 0) is the lower-left pel
// of the area, device y runs upward while surface rows run downward, and
// drawing is clipped to the part of the area that lies on the surface. All
// of it in the surface's logical pels (its columns and rows below too).
#pragma once

#include <cstdint>

#include "platform/graphics/checked.h"
#include "platform/graphics/surface.h"

namespace vpm {

struct DeviceArea {
    PelRect area;  // the device, in surface coordinates
    PelRect clip;  // area ∩ surface bounds: where pels may change

    DeviceArea(const PelRect& deviceArea, const Surface& surface)
        : area(deviceArea), clip(Intersect(deviceArea, surface.logicalBounds())) {}

    bool empty() const { return clip.empty(); }
    // The clip in device coordinates, both ends inclusive.
    int64_t xMin() const { return int64_t{clip.x0} - area.x0; }
    int64_t xMax() const { return int64_t{clip.x1} - 1 - area.x0; }
    int64_t yMin() const { return int64_t{area.y1} - clip.y1; }
    int64_t yMax() const { return int64_t{area.y1} - 1 - clip.y0; }
    bool contains(int64_t x, int64_t y) const {
        return !empty() && x >= xMin() && x <= xMax() && y >= yMin() && y <= yMax();
    }

    // Logical surface column and row of a device pel inside the clip.
    int column(int64_t x) const {
        VPM_CHECK(x >= xMin() && x <= xMax());
        return static_cast<int>(area.x0 + x);
    }
    int row(int64_t y) const {
        VPM_CHECK(y >= yMin() && y <= yMax());
        return static_cast<int>(area.y1 - 1 - y);
    }
};

}  // namespace vpm
