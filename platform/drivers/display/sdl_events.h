// SDL's events as the driver's events.
#pragma once

#include <SDL.h>

#include <deque>
#include <functional>

#include "platform/drivers/display/display.h"

namespace vpm::display {

// The host of an SDL window id, 0 when it is none of ours.
using HostOfSdlWindow = std::function<HostId(Uint32 windowId)>;

// SDL's events, taken in queue order, as the driver's events.
class SdlEventTranslator {
public:
    // Appends what e means to the window manager (nothing for most
    // events). SDL's places and sizes are device pels, `scale` of them to
    // a logical one.
    void translate(const SDL_Event& e, const HostOfSdlWindow& hostOf, int scale, std::deque<Event>* out);

private:
    // The modifiers as the last key event translated had them. SDL's own
    // state is already that of keys typed ahead and still queued: a space
    // typed just before Alt+F4 would read as Alt+Space.
    Uint16 keyMods_ = 0;
};

}  // namespace vpm::display
