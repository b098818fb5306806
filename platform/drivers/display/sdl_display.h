// The SDL2 display: real host windows on X11 or Wayland.
#pragma once

#include <memory>

#include "platform/drivers/display/display.h"

namespace vpm::display {

std::unique_ptr<DisplayDriver> CreateSdlDisplay();

}  // namespace vpm::display
