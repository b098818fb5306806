// Device contexts: what a presentation space draws into. The graphics layer
// owns the memory contexts; the window layer registers window contexts whose
// target follows the window's place in its host surface.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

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
    bool target(Target* out) const;

    // Counts the changes of the target. A caller that keeps a target it was
    // given (setting pel after pel through one space) may go on drawing
    // into it while the count is what it was before it asked for the
    // target; the count moves after each change is in place.
    uint64_t targetChanges() const { return changes_.load(std::memory_order_acquire); }

    virtual bool isMemory() const { return false; }

    // The device's preferred bitmap format.
    virtual void bitmapFormat(LONG* planes, LONG* bitsPerPel) const {
        *planes = 1;
        *bitsPerPel = 24;
    }

protected:
    // What the kind of context makes its target; each is counted.
    void setTarget(std::shared_ptr<Surface> surface, const PelRect& area);
    void clearTarget();

private:
    mutable std::mutex mutex_;
    Target target_;  // guarded by mutex_, like valid_
    bool valid_ = false;
    std::atomic<uint64_t> changes_{0};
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
