// A device context on a fixed area of a surface the test owns, the kind the
// window layer registers for a window: tests use it to draw into part of a
// surface and look at the pels around it.
#pragma once

#include <memory>
#include <utility>

#include "platform/graphics/device.h"

class AreaContext final : public vpm::DeviceContext {
public:
    AreaContext(std::shared_ptr<vpm::Surface> surface, vpm::PelRect area) { setTarget(std::move(surface), area); }
};
