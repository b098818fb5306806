// A device context on a fixed area of a surface the test owns, the kind the
// window layer registers for a window: tests use it to draw into part of a
// surface and look at the pels around it.
#pragma once

#include <memory>
#include <utility>

#include "platform/graphics/device.h"

class AreaContext final : public vpm::DeviceContext {
public:
    AreaContext(std::shared_ptr<vpm::Surface> surface, vpm::PelRect area)
        : surface_(std::move(surface)), area_(area) {}

    bool target(Target* out) override {
        out->surface = surface_;
        out->area = area_;
        return true;
    }

private:
    std::shared_ptr<vpm::Surface> surface_;
    vpm::PelRect area_;
};
