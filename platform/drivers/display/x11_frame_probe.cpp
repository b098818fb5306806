#include "platform/drivers/display/x11_frame_probe.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/drivers/display/desktop_scale.h"

namespace vpm::display::x11 {

namespace {

// A window manager frames a new window within a few milliseconds (5 to 30
// here); one that has not after this long is taken not to tell.
constexpr std::chrono::milliseconds kFrameWait{400};
constexpr std::chrono::milliseconds kQuietAfterExtents{15};

// A CARDINAL[] or ATOM[] property as longs (Xlib hands 32-bit items out as
// long); empty when it is not set.
std::vector<long> longsOf(::Display* d, Window w, Atom property, Atom type) {
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<long> out;
    if (XGetWindowProperty(d, w, property, 0, 1024, False, type, &actual, &format, &count, &after, &data) ==
            Success &&
        actual == type && format == 32 && data) {
        const long* items = reinterpret_cast<const long*>(data);
        out.assign(items, items + count);
    }
    if (data) XFree(data);
    return out;
}

Atom atom(::Display* d, const char* name) { return XInternAtom(d, name, False); }

// Only the root window's own properties are read: a window manager that
// ended may have left a check window's id behind, and asking about a window
// that is gone would be an X error on a connection with no filter.
bool supports(::Display* d, Atom what) {
    const Window root = DefaultRootWindow(d);
    if (longsOf(d, root, atom(d, "_NET_SUPPORTING_WM_CHECK"), XA_WINDOW).empty()) return false;
    for (long a : longsOf(d, root, atom(d, "_NET_SUPPORTED"), XA_ATOM))
        if (static_cast<Atom>(a) == what) return true;
    return false;
}

bool readWorkArea(::Display* d, PelRect* area) {
    const Window root = DefaultRootWindow(d);
    const std::vector<long> all = longsOf(d, root, atom(d, "_NET_WORKAREA"), XA_CARDINAL);
    const std::vector<long> current = longsOf(d, root, atom(d, "_NET_CURRENT_DESKTOP"), XA_CARDINAL);
    size_t desktop = current.empty() || current[0] < 0 ? 0 : static_cast<size_t>(current[0]);
    if ((desktop + 1) * 4 > all.size()) desktop = 0;
    if (all.size() < 4) return false;
    const long* a = &all[desktop * 4];
    if (a[2] <= 0 || a[3] <= 0) return false;
    *area = PelRect{static_cast<int>(a[0]), static_cast<int>(a[1]), static_cast<int>(a[0] + a[2]),
                    static_cast<int>(a[1] + a[3])};
    return true;
}

// Maps the probe and waits for its extents; false when none came.
bool probeMaximisedFrame(::Display* d, Insets* out) {
    const Window root = DefaultRootWindow(d);
    const Atom extents = atom(d, "_NET_FRAME_EXTENTS");
    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;
    // Off the screen: without a window manager after all (one that ended
    // and left its properties), nobody sees it.
    const Window probe = XCreateWindow(d, root, -400, -400, 200, 200, 0, CopyFromParent, InputOutput, CopyFromParent,
                                       CWEventMask, &attributes);
    const Atom states[] = {atom(d, "_NET_WM_STATE_MAXIMIZED_VERT"), atom(d, "_NET_WM_STATE_MAXIMIZED_HORZ"),
                           atom(d, "_NET_WM_STATE_SKIP_TASKBAR"), atom(d, "_NET_WM_STATE_SKIP_PAGER")};
    XChangeProperty(d, probe, atom(d, "_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(states), 4);
    XWMHints hints{};
    hints.flags = StateHint;
    hints.initial_state = IconicState;
    XSetWMHints(d, probe, &hints);
    XStoreName(d, probe, "Vortane");
    XMapWindow(d, probe);
    XFlush(d);

    // Some managers set the extents of a normal frame first and those of
    // the maximised one a moment later: the last ones count, once the
    // property has been quiet for a while.
    using Clock = std::chrono::steady_clock;
    bool found = false;
    Clock::time_point end = Clock::now() + kFrameWait;
    for (;;) {
        bool changed = false;
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            changed |= e.type == PropertyNotify && e.xproperty.atom == extents;
        }
        if (changed || !found) {
            const std::vector<long> e = longsOf(d, probe, extents, XA_CARDINAL);
            if (e.size() == 4) {
                *out = Insets{static_cast<int>(e[0]), static_cast<int>(e[2]), static_cast<int>(e[1]),
                              static_cast<int>(e[3])};
                found = true;
                end = std::min(end, Clock::now() + kQuietAfterExtents);
            }
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
        if (left.count() <= 0) break;
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        poll(&p, 1, static_cast<int>(left.count()));
    }
    XDestroyWindow(d, probe);
    XSync(d, False);
    return found;
}

}  // namespace

DesktopFacts ProbeDesktop() {
    DesktopFacts facts;
    ::Display* d = XOpenDisplay(nullptr);
    if (!d) return facts;
    facts.xftDpi = X11XftDpiOf(d);
    if (supports(d, atom(d, "_NET_FRAME_EXTENTS")))
        facts.windowManager = probeMaximisedFrame(d, &facts.maximisedFrame);
    // Read after the probe: a manager that has just started may set it
    // only once it manages a window.
    facts.workAreaKnown = readWorkArea(d, &facts.workArea);
    XCloseDisplay(d);
    return facts;
}

Insets LogicalFrame(const PelRect& deviceArea, const PelRect& logicalArea, const Insets& frame, int k) {
    k = std::max(k, 1);
    const int width = std::max(deviceArea.width() - frame.left - frame.right, 0) / k;
    const int height = std::max(deviceArea.height() - frame.top - frame.bottom, 0) / k;
    const int left = frame.left / k, top = frame.top / k;
    return Insets{left, top, logicalArea.width() - width - left, logicalArea.height() - height - top};
}

}  // namespace vpm::display::x11
