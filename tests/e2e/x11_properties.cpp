/*
 * Queries window properties over a connection of its own, which lives as long as the object. The
 * constructor first replaces Xlib's error handler, so that asking about a vanished window makes
 * the query fail instead of ending the process. Failed queries then come back as nullopt, 0 or an
 * empty list, just as they do when the display did not open.
 */
#include "x11_properties.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {
int IgnoreXError(Display*, XErrorEvent*) { return 0; }
}  // namespace

X11Properties::X11Properties() {
    // The handler belongs to the whole process, not to one connection, so errors on other displays
    // are ignored too.
    XSetErrorHandler(IgnoreXError);
    display_ = XOpenDisplay(nullptr);
}

X11Properties::~X11Properties() {
    if (display_) XCloseDisplay(display_);
}

std::optional<WmClass> X11Properties::wmClass(unsigned long window) {
    XClassHint hint{};
    if (!display_ || !XGetClassHint(display_, window, &hint)) return std::nullopt;
    // Either string may be null, and std::string must not be built from a null pointer.
    WmClass c{hint.res_name ? hint.res_name : "", hint.res_class ? hint.res_class : ""};
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
    return c;
}

unsigned long X11Properties::transientFor(unsigned long window) {
    Window owner = 0;
    if (!display_ || !XGetTransientForHint(display_, window, &owner)) return 0;
    // Transient for the root: for the whole group, no window in particular.
    return owner == DefaultRootWindow(display_) ? 0 : owner;
}

std::vector<std::string> X11Properties::atomNames(unsigned long window, const std::string& property) {
    std::vector<std::string> names;
    if (!display_) return names;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom name = XInternAtom(display_, property.c_str(), False);
    if (XGetWindowProperty(display_, window, name, 0, 64, False, XA_ATOM, &type, &format, &count, &after, &data) !=
            Success ||
        !data)
        return names;
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < count; i++) {
        if (char* n = XGetAtomName(display_, atoms[i])) {
            names.emplace_back(n);
            XFree(n);
        }
    }
    XFree(data);
    return names;
}

std::optional<SizeHints> X11Properties::minimumSize(unsigned long window) {
    XSizeHints hints{};
    long supplied = 0;
    // A window that sets only a maximum gives nullopt, while an explicit minimum of 0 by 0 gives a
    // value.
    if (!display_ || !XGetWMNormalHints(display_, window, &hints, &supplied) || !(hints.flags & PMinSize))
        return std::nullopt;
    return SizeHints{hints.min_width, hints.min_height};
}
