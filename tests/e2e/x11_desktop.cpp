#include "x11_desktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <functional>
#include <thread>

#include "x_image_pels.h"

namespace {

int IgnoreXError(Display*, XErrorEvent*) { return 0; }

std::string nameOf(Display* d, Window w) {
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string out;
    if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), 0, 1024, False, utf8, &type, &format,
                           &count, &after, &data) == Success &&
        data && type == utf8) {
        out.assign(reinterpret_cast<char*>(data), count);
    } else {
        XTextProperty prop;
        if (XGetWMName(d, w, &prop) && prop.value) {
            out.assign(reinterpret_cast<char*>(prop.value), prop.nitems);
            XFree(prop.value);
        }
    }
    if (data) XFree(data);
    return out;
}

void walk(Display* d, Window w, const std::function<void(Window)>& visit) {
    visit(w);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &n)) return;
    for (unsigned int i = 0; i < n; i++) walk(d, children[i], visit);
    if (children) XFree(children);
}

}  // namespace

X11Desktop::X11Desktop() {
    XSetErrorHandler(IgnoreXError);
    display_ = XOpenDisplay(nullptr);
}

X11Desktop::~X11Desktop() {
    if (display_) XCloseDisplay(display_);
}

std::optional<WindowBox> X11Desktop::client(unsigned long window) {
    if (!display_) return std::nullopt;
    XWindowAttributes a;
    if (!XGetWindowAttributes(display_, window, &a) || a.map_state != IsViewable) return std::nullopt;
    WindowBox b;
    b.id = window;
    Window child = 0;
    if (!XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &b.x, &b.y, &child))
        return std::nullopt;
    b.width = a.width;
    b.height = a.height;
    b.name = nameOf(display_, window);
    b.popup = a.override_redirect;
    return b;
}

std::vector<WindowBox> X11Desktop::clientsNamed(const std::string& name) {
    std::vector<WindowBox> out;
    if (!display_) return out;
    XSync(display_, False);
    walk(display_, DefaultRootWindow(display_), [&](Window w) {
        if (nameOf(display_, w) != name) return;
        if (auto b = client(w)) out.push_back(*b);
    });
    return out;
}

std::string X11Desktop::netWmName(unsigned long window) {
    if (!display_) return std::string();
    const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string out;
    if (XGetWindowProperty(display_, window, XInternAtom(display_, "_NET_WM_NAME", False), 0, 1024, False, utf8,
                           &type, &format, &count, &after, &data) == Success &&
        data)
        out.assign(reinterpret_cast<char*>(data), count);
    if (data) XFree(data);
    return out;
}

unsigned long X11Desktop::transientFor(unsigned long window) {
    Window owner = 0;
    if (!display_ || !XGetTransientForHint(display_, window, &owner)) return 0;
    // Transient for the root: for the whole group, no window in particular.
    return owner == DefaultRootWindow(display_) ? 0 : owner;
}

X11Desktop::Hints X11Desktop::sizeHints(unsigned long window) {
    Hints h;
    XSizeHints hints{};
    long supplied = 0;
    if (!display_ || !XGetWMNormalHints(display_, window, &hints, &supplied)) return h;
    if (hints.flags & PMinSize) h.minWidth = hints.min_width, h.minHeight = hints.min_height;
    if (hints.flags & PMaxSize) h.maxWidth = hints.max_width, h.maxHeight = hints.max_height;
    return h;
}

std::vector<unsigned long> X11Desktop::cardinals(unsigned long window, const std::string& property) {
    std::vector<unsigned long> out;
    if (!display_) return out;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display_, window, XInternAtom(display_, property.c_str(), False), 0, 1 << 22, False,
                           XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
        data && format == 32) {
        // Xlib hands 32-bit items out in longs, sign-extended.
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        for (unsigned long i = 0; i < count; i++) out.push_back(items[i] & 0xFFFFFFFFul);
    }
    if (data) XFree(data);
    return out;
}

bool X11Desktop::windowManagerRuns() {
    if (!display_) return false;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool runs = XGetWindowProperty(display_, DefaultRootWindow(display_),
                                   XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False), 0, 1, False, XA_WINDOW,
                                   &type, &format, &count, &after, &data) == Success &&
                count == 1;
    if (data) XFree(data);
    return runs;
}

void X11Desktop::requestMaximise(unsigned long window) {
    if (!display_) return;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(display_, "_NET_WM_STATE", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = 1;  // add
    e.xclient.data.l[1] = static_cast<long>(XInternAtom(display_, "_NET_WM_STATE_MAXIMIZED_VERT", False));
    e.xclient.data.l[2] = static_cast<long>(XInternAtom(display_, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    e.xclient.data.l[3] = 2;  // from a pager or task bar
    XSendEvent(display_, DefaultRootWindow(display_), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(display_);
}

std::optional<std::string> X11Desktop::primarySelection() {
    if (!display_ || XGetSelectionOwner(display_, XA_PRIMARY) == None) return std::nullopt;
    const Window me = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
    const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
    const Atom target = XInternAtom(display_, "VORTANE_E2E_PRIMARY", False);
    XConvertSelection(display_, XA_PRIMARY, utf8, target, me, CurrentTime);
    XFlush(display_);
    std::optional<std::string> text;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (std::chrono::steady_clock::now() < end && !text) {
        XEvent e;
        if (!XCheckTypedWindowEvent(display_, me, SelectionNotify, &e)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        if (e.xselection.property == None) break;
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display_, me, target, 0, 1024, True, AnyPropertyType, &type, &format, &count, &after,
                               &data) == Success &&
            data)
            text = std::string(reinterpret_cast<char*>(data), count);
        if (data) XFree(data);
        if (!text) text = std::string();
    }
    XDestroyWindow(display_, me);
    XFlush(display_);
    return text;
}

Shot X11Desktop::windowShot(unsigned long window) {
    Shot s;
    if (!display_) return s;
    XSync(display_, False);
    XWindowAttributes a;
    if (!XGetWindowAttributes(display_, window, &a)) return s;
    XImage* image = XGetImage(display_, window, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (!image) return s;
    s.width = a.width;
    s.height = a.height;
    s.pels = RgbPelsOf(image, s.width, s.height);
    XDestroyImage(image);
    return s;
}
