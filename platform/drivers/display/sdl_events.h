// SDL's events as the driver's events.
#pragma once

#include <SDL.h>

#include <deque>
#include <functional>

#include "platform/drivers/display/display.h"

namespace vpm::display {

// The host of an SDL window id, 0 when it is none of ours.
using HostOfSdlWindow = std::function<HostId(Uint32 windowId)>;

// Appends what e means to the window manager (nothing for most events).
// SDL's places and sizes are device pels, `scale` of them to a logical one.
void TranslateSdlEvent(const SDL_Event& e, const HostOfSdlWindow& hostOf, int scale, std::deque<Event>* out);

}  // namespace vpm::display
