#include "platform/drivers/display/x11_error_filter.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <mutex>

namespace vpm::display::x11 {

namespace {

using Handler = int (*)(Display*, XErrorEvent*);
using IoHandler = int (*)(Display*);

// Each dialog that closes adds one id; the oldest fall off long after any
// late request about them could still come back.
constexpr size_t kRemembered = 1024;

std::mutex goneMutex;
std::deque<unsigned long> gone;

std::mutex handlerMutex;
Handler previous = nullptr;
IoHandler previousIo = nullptr;
bool installed = false;

int filter(Display* display, XErrorEvent* error) {
    if (IsErrorAboutGoneWindow(error->error_code, error->resourceid) ||
        IsQueryOfAVanishedWindow(error->error_code, error->request_code))
        return 0;
    Handler next;
    {
        std::lock_guard lock(handlerMutex);
        next = previous;
    }
    // Xlib's own default when nobody was there before.
    if (!next) return 0;
    return next(display, error);
}

// The server went away. Xlib's default would call exit() from whichever
// thread noticed, running static destructors under the feet of the threads
// still at work; there is nothing left to shut down in order.
int connectionLost(Display*) {
    static const char line[] = "vortane: lost the connection to the display\n";
    (void)!write(2, line, sizeof line - 1);
    _exit(1);
}

}  // namespace

bool IsErrorAboutGoneWindow(int errorCode, unsigned long resourceId) {
    // A request naming the window (BadWindow) or drawing into it
    // (BadDrawable); other errors are about something else.
    if (errorCode != BadWindow && errorCode != BadDrawable) return false;
    std::lock_guard lock(goneMutex);
    return std::find(gone.begin(), gone.end(), resourceId) != gone.end();
}

bool IsQueryOfAVanishedWindow(int errorCode, int requestCode) {
    if (errorCode != BadWindow && errorCode != BadDrawable) return false;
    switch (requestCode) {
    case X_GetWindowAttributes:
    case X_GetGeometry:
    case X_QueryTree:
    case X_GetProperty:
    case X_ListProperties:
    case X_QueryPointer:
    case X_TranslateCoords:
        return true;
    default:
        return false;
    }
}

void WindowGoing(unsigned long xid) {
    if (xid == 0) return;
    std::lock_guard lock(goneMutex);
    gone.push_back(xid);
    if (gone.size() > kRemembered) gone.pop_front();
}

void InstallErrorFilter() {
    std::lock_guard lock(handlerMutex);
    if (installed) return;
    // XSetErrorHandler(nullptr) would install Xlib's default: read the
    // current one by setting ours.
    previous = XSetErrorHandler(filter);
    previousIo = XSetIOErrorHandler(connectionLost);
    installed = true;
}

void RemoveErrorFilter() {
    std::lock_guard lock(handlerMutex);
    if (!installed) return;
    Handler current = XSetErrorHandler(previous);
    if (current != filter) XSetErrorHandler(current);  // someone stacked over us: leave theirs
    XSetIOErrorHandler(previousIo);
    installed = false;
}

}  // namespace vpm::display::x11
