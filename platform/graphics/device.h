// Device contexts: what a presentation space draws into. The graphics layer
// owns the memory contexts; the window layer registers window contexts whose
// target follows the window's place in its host surface.
#pragma once

#include <memory>

#include "platform/graphics/surface.h"
#include "platform/types.h"

namespace vpm {

class DeviceContext {
public:
    virtual ~DeviceContext() = default;

    // Where drawing lands: the surface and the area of it that is the
    // device. The area's lower-left pel is device (0, 0), and drawing is
    // clipped to it. False when there is nothing to draw into (a memory
    // context with no bitmap, a window that is gone).
    struct Target {
        std::shared_ptr<Surface> surface;
        PelRect area;
    };
    virtual bool target(Target* out) = 0;

    virtual bool isMemory() const { return false; }

    // The device's preferred bitmap format.
    virtual void bitmapFormat(LONG* planes, LONG* bitsPerPel) const {
        *planes = 1;
        *bitsPerPel = 24;
    }
};

// Handle table for contexts. Handles are never reused while the process
// lives, so a stale handle finds nothing.
HDC RegisterDeviceContext(std::shared_ptr<DeviceContext> dc);
std::shared_ptr<DeviceContext> LookupDeviceContext(HDC hdc);
void UnregisterDeviceContext(HDC hdc);

}  // namespace vpm

namespace vpm {
// The target of a presentation space's device, for the window layer's own
// drawing (text, fills). False for an unknown handle or no target.
bool LookupPsTarget(HPS hps, DeviceContext::Target* out);
}  // namespace vpm
