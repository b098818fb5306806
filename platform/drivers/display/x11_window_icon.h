// The program's icon on its X11 windows (_NET_WM_ICON, every size built
// in), which window managers, task bars and switchers show. SDL 2.26 sets
// one size only, from a surface of ours.
#pragma once

#include <vector>

struct SDL_Window;

namespace vpm::display::x11 {

// Before the window is first shown. Does nothing off X11.
void GiveProgramIcon(SDL_Window* window);

// The property's items: for each icon its width, its height and its pels,
// one 32-bit value in each long as Xlib wants format-32 data.
std::vector<long> ProgramIconProperty();

}  // namespace vpm::display::x11
