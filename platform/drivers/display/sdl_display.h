// The SDL2 display: real host windows on X11 or Wayland.
#pragma once

#include "platform/drivers/display/display.h"

namespace vpm::display {

// The process's one SDL display driver, made on first use and never
// destroyed.
DisplayDriver& TheSdlDisplay();

}  // namespace vpm::display
