// What SDL 2.26 does not do for our windows on X11. It types every window
// it creates as a normal one (or utility, tooltip, popup menu); a dialog
// that is transient for its owner and typed as a dialog is kept above the
// owner and left out of task bars and switchers. And where no window
// manager runs it gives the keyboard to every window it shows, a popup
// menu too, which would take it from the menu being used.
#pragma once

struct SDL_Window;

namespace vpm::display::x11 {

// Before the window is first shown. Does nothing off X11.
void TypeAsDialog(SDL_Window* window);
// Maps a popup menu's window without moving the keyboard focus. False off
// X11 (then show it through SDL).
bool MapWithoutFocus(SDL_Window* window);
// Where the window really is on the screen, asked of the server. SDL 2.26
// misses a move to (0, 0) made by another client where no window manager
// runs (it starts from a remembered (0, 0)), so its own idea can be stale.
bool ScreenPosition(SDL_Window* window, int* x, int* y);

}  // namespace vpm::display::x11
