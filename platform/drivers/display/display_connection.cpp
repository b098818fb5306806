#include "platform/drivers/display/display_connection.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <unistd.h>
#include <wayland-client.h>

namespace vpm::display {

namespace {

bool wmInfo(SDL_Window* window, SDL_SysWMinfo* info) {
    SDL_VERSION(&info->version);
    return window && SDL_GetWindowWMInfo(window, info) == SDL_TRUE;
}

}  // namespace

bool DisplayConnection::learn(SDL_Window* window) {
    if (known()) return true;
    SDL_SysWMinfo info;
    if (!wmInfo(window, &info)) return false;
    if (info.subsystem == SDL_SYSWM_X11 && info.info.x11.display) {
        kind_ = Kind::X11;
        display_ = info.info.x11.display;
        fd_ = ConnectionNumber(info.info.x11.display);
    } else if (info.subsystem == SDL_SYSWM_WAYLAND && info.info.wl.display) {
        kind_ = Kind::Wayland;
        display_ = info.info.wl.display;
        fd_ = wl_display_get_fd(info.info.wl.display);
    }
    return known();
}

bool DisplayConnection::prepareToSleep() {
    switch (kind_) {
    case Kind::X11: {
        auto* d = static_cast<Display*>(display_);
        XFlush(d);
        // Replies read since the pump (a surface update waits for one) may
        // have brought events along; they sit in Xlib's queue, not on the fd.
        return XEventsQueued(d, QueuedAlready) == 0;
    }
    case Kind::Wayland: {
        auto* d = static_cast<wl_display*>(display_);
        // Fails while the default queue holds events: SDL dispatches them.
        if (wl_display_prepare_read(d) != 0) return false;
        wl_display_flush(d);
        return true;
    }
    case Kind::Unknown:
        break;
    }
    return true;
}

void DisplayConnection::finishSleep(bool readable) {
    if (kind_ != Kind::Wayland) return;
    auto* d = static_cast<wl_display*>(display_);
    // Read into the queue; SDL's next pump dispatches them.
    if (readable)
        wl_display_read_events(d);
    else
        wl_display_cancel_read(d);
    exitIfLost();
}

void DisplayConnection::exitIfLost() const {
    if (kind_ != Kind::Wayland || wl_display_get_error(static_cast<wl_display*>(display_)) == 0) return;
    static const char line[] = "vortane: lost the connection to the display\n";
    (void)!write(2, line, sizeof line - 1);
    _exit(1);
}

unsigned long DisplayConnection::X11WindowOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    if (!wmInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return info.info.x11.window;
}

}  // namespace vpm::display
