// A window device context: draws into the window's area of its top-level
// window's surface. The main thread moves the target when the layout
// changes; the drawing thread reads it, both under the context's lock.
#pragma once

#include <mutex>

#include "platform/graphics/device.h"

namespace vpm {

class WindowDC final : public DeviceContext {
public:
    bool target(Target* out) override;
    void setTarget(std::shared_ptr<Surface> surface, const PelRect& area);
    void clearTarget();

private:
    std::mutex mutex_;
    Target target_;
    bool valid_ = false;
};

}  // namespace vpm
