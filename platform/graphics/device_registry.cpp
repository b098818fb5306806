#include "platform/graphics/device.h"
#include "platform/graphics/handle_table.h"

namespace vpm {
namespace {
HandleTable<DeviceContext>& Contexts() {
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
