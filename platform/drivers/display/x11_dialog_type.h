// Typing a host window as a dialog for the X11 window manager. SDL 2.26
// types every window it creates as a normal one (or utility, tooltip,
// popup menu); a dialog that is transient for its owner and typed as a
// dialog is kept above the owner and left out of task bars and switchers.
#pragma once

struct SDL_Window;

namespace vpm::display::x11 {

// Before the window is first shown. Does nothing off X11.
void TypeAsDialog(SDL_Window* window);

}  // namespace vpm::display::x11
