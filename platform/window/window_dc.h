// A window device context: draws into the window's area of its top-level
// window's surface. The main thread moves the target when the layout
// changes; the drawing thread reads it, both under the context's lock.
#pragma once

#include "platform/graphics/device.h"

namespace vpm {

class WindowDC final : public DeviceContext {
public:
    using DeviceContext::clearTarget;
    using DeviceContext::setTarget;
};

}  // namespace vpm
