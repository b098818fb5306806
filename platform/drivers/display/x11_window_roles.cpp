/*
 * Reaches past SDL to the X11 window beneath it, to set its type, map it or ask its position. Each
 * function first goes through one shared check, which also turns away null windows and other video
 * systems.
 */
#include "platform/drivers/display/x11_window_roles.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace vpm::display::x11 {

namespace {
bool x11Info(SDL_Window* window, SDL_SysWMinfo* info) {
    SDL_VERSION(&info->version);
    return window && SDL_GetWindowWMInfo(window, info) == SDL_TRUE && info->subsystem == SDL_SYSWM_X11;
}
}  // namespace

void TypeAsDialog(SDL_Window* window) {
    SDL_SysWMinfo info;
    if (!x11Info(window, &info)) return;
    Display* d = info.info.x11.display;
    const Atom type = XInternAtom(d, "_NET_WM_WINDOW_TYPE", False);
    const Atom dialog = XInternAtom(d, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    // Format 32 makes Xlib read an array of longs, which is what an Atom is, so one item is
    // passed.
    XChangeProperty(d, info.info.x11.window, type, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&dialog), 1);
    XFlush(d);
}

bool MapWithoutFocus(SDL_Window* window) {
    SDL_SysWMinfo info;
    if (!x11Info(window, &info)) return false;
    // SDL learns of the map from the server's MapNotify, as for its own.
    XMapRaised(info.info.x11.display, info.info.x11.window);
    // Sends the buffered request now instead of with some later Xlib call.
    XFlush(info.info.x11.display);
    return true;
}

// Translates the window's own (0, 0) to root coordinates; off X11, x and y stay unwritten.
bool ScreenPosition(SDL_Window* window, int* x, int* y) {
    SDL_SysWMinfo info;
    if (!x11Info(window, &info)) return false;
    Display* d = info.info.x11.display;
    Window child = 0;
    return XTranslateCoordinates(d, info.info.x11.window, DefaultRootWindow(d), 0, 0, x, y, &child) == True;
}

}  // namespace vpm::display::x11
