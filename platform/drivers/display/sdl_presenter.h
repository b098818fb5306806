// How a host window's pels reach SDL. Mostly through the window's surface.
// On a scaled Wayland output SDL 2.26 gives a window a surface of its
// logical size only, which the compositor would enlarge; there the pels go
// into a streaming texture of the window's pixel size instead, drawn with
// the window's renderer, so the screen's resolution is kept. Either way a
// frame is one copy: straight into the surface or the locked texture.
#pragma once

#include <SDL.h>

#include <memory>
#include <vector>

#include "platform/drivers/display/frame.h"

namespace vpm::display {

class SdlPresenter {
public:
    virtual ~SdlPresenter() = default;
    // Copies the frame's dirty area (device pels); under the frame's locks.
    virtual void copy(const Frame& frame, const PelRect& dirty) = 0;
    // Puts what was copied on the screen; after the locks are let go.
    virtual void show() = 0;
};

std::unique_ptr<SdlPresenter> MakeSurfacePresenter(SDL_Window* window);
std::unique_ptr<SdlPresenter> MakeTexturePresenter(SDL_Window* window);

}  // namespace vpm::display
