/*
 * Keeps a context's drawing target and its validity under one mutex, counting each change so
 * callers can tell when a target they hold is stale, and maps handles to shared contexts through
 * one process-wide table.
 */
#include "platform/graphics/device.h"
#include "platform/graphics/handle_table.h"

namespace vpm {

bool DeviceContext::target(Target* out) const {
    std::lock_guard lock(mutex_);
    // On false, *out is left untouched, so it may still hold an earlier target.
    if (!valid_) return false;
    *out = target_;
    return true;
}

void DeviceContext::setTarget(std::shared_ptr<Surface> surface, const PelRect& area) {
    std::lock_guard lock(mutex_);
    target_.surface = std::move(surface);
    target_.area = area;
    valid_ = target_.surface != nullptr;
    changes_.fetch_add(1, std::memory_order_release);
}

void DeviceContext::clearTarget() {
    std::lock_guard lock(mutex_);
    // Drops only this reference; a surface already handed out by target() lives on with its
    // holder.
    target_ = Target{};
    valid_ = false;
    changes_.fetch_add(1, std::memory_order_release);
}

namespace {
HandleTable<DeviceContext>& Contexts() {
    // Never deleted, so lookups still work while static destructors run at exit.
    static HandleTable<DeviceContext>* table = new HandleTable<DeviceContext>(kDeviceContextTag);
    return *table;
}
}  // namespace

HDC RegisterDeviceContext(std::shared_ptr<DeviceContext> dc) {
    if (!dc) return NULLHANDLE;
    return Contexts().add(std::move(dc));
}

std::shared_ptr<DeviceContext> LookupDeviceContext(HDC hdc) { return Contexts().find(hdc); }

void UnregisterDeviceContext(HDC hdc) { Contexts().remove(hdc); }

}  // namespace vpm
