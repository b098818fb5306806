/*
 * Packs the built-in icons into one array of longs and sets it as a property on the X11 window
 * that SDL made, over SDL's own connection.
 */
#include "platform/drivers/display/x11_window_icon.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "platform/drivers/display/program_icon.h"

namespace vpm::display::x11 {

std::vector<long> ProgramIconProperty() {
    std::vector<long> items;
    for (const ProgramIcon& icon : ProgramIcons()) {
        items.push_back(static_cast<long>(icon.width));
        items.push_back(static_cast<long>(icon.height));
        // The pels are read as one unbroken run: a 16 by 16 icon adds 2 + 256 = 258 items.
        items.insert(items.end(), icon.argb, icon.argb + static_cast<size_t>(icon.width) * icon.height);
    }
    return items;
}

void GiveProgramIcon(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL fails the query unless the version is filled in first.
    SDL_VERSION(&info.version);
    if (!window || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
    // Made for each window rather than kept: its longs (eight bytes a pel)
    // are almost 200 KB, and windows are made seldom.
    const std::vector<long> property = ProgramIconProperty();
    ::Display* d = info.info.x11.display;
    // For format 32 the length counts longs, not bytes. Xlib copies the data into its request, so
    // the vector may go on return.
    XChangeProperty(d, info.info.x11.window, XInternAtom(d, "_NET_WM_ICON", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(property.data()),
                    static_cast<int>(property.size()));
}

}  // namespace vpm::display::x11
