/*
 * Reads window manager properties over the connection inherited from XClient, and sends the two
 * requests that need another client to act: maximising and converting the selection. The property
 * readers wait for the server's reply and copy what Xlib allocated into standard types before
 * freeing it, so callers own plain values. Without a display, or with the property absent, they
 * return an empty or default result, and the caller cannot tell these cases apart.
 */
#include "x11_desktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <thread>

X11Desktop::Hints X11Desktop::sizeHints(unsigned long window) {
    Hints h;
    XSizeHints hints{};
    long supplied = 0;
    if (!display() || !XGetWMNormalHints(display(), window, &hints, &supplied)) return h;
    // A successful call only means that the property exists; the flags say which of its fields
    // were set. With PMaxSize alone, the minimum stays 0 and minimumGiven stays false.
    if (hints.flags & PMinSize) h.minWidth = hints.min_width, h.minHeight = hints.min_height, h.minimumGiven = true;
    if (hints.flags & PMaxSize) h.maxWidth = hints.max_width, h.maxHeight = hints.max_height;
    return h;
}

std::vector<unsigned long> X11Desktop::cardinals(unsigned long window, const std::string& property) {
    std::vector<unsigned long> out;
    if (!display()) return out;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // The length counts 32-bit units, so 1 << 22 allows 4194304 items, or 16 MiB. A property of
    // another type yields a count of 0 and so an empty list.
    if (XGetWindowProperty(display(), window, XInternAtom(display(), property.c_str(), False), 0, 1 << 22, False,
                           XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
        data && format == 32) {
        // Xlib hands 32-bit items out in longs, sign-extended.
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        // With 64-bit longs, an item of 0xFF000000 arrives as 0xFFFFFFFFFF000000; the mask brings
        // it back to 0xFF000000.
        for (unsigned long i = 0; i < count; i++) out.push_back(items[i] & 0xFFFFFFFFul);
    }
    // Outside the branch above, because data can be allocated even when the format is not 32.
    if (data) XFree(data);
    return out;
}

std::optional<X11Desktop::Hints> X11Desktop::minimumSize(unsigned long window) {
    const Hints h = sizeHints(window);
    if (!h.minimumGiven) return std::nullopt;
    return h;
}

std::optional<WmClass> X11Desktop::wmClass(unsigned long window) {
    XClassHint hint{};
    if (!display() || !XGetClassHint(display(), window, &hint)) return std::nullopt;
    WmClass c{hint.res_name ? hint.res_name : "", hint.res_class ? hint.res_class : ""};
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
    return c;
}

std::vector<std::string> X11Desktop::atomNames(unsigned long window, const std::string& property) {
    std::vector<std::string> names;
    if (!display()) return names;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom name = XInternAtom(display(), property.c_str(), False);
    // Reads at most 64 atoms, since one atom fills one 32-bit unit.
    if (XGetWindowProperty(display(), window, name, 0, 64, False, XA_ATOM, &type, &format, &count, &after, &data) !=
            Success ||
        !data)
        return names;
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < count; i++) {
        if (char* n = XGetAtomName(display(), atoms[i])) {
            names.emplace_back(n);
            XFree(n);
        }
    }
    XFree(data);
    return names;
}

void X11Desktop::requestMaximise(unsigned long window) {
    if (!display()) return;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(display(), "_NET_WM_STATE", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = 1;  // add
    e.xclient.data.l[1] = static_cast<long>(XInternAtom(display(), "_NET_WM_STATE_MAXIMIZED_VERT", False));
    e.xclient.data.l[2] = static_cast<long>(XInternAtom(display(), "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    e.xclient.data.l[3] = 2;  // from a pager or task bar
    // The event goes to the root window with the substructure masks, which is where a window
    // manager listens; xclient.window names the window meant. Nothing here waits for the result,
    // so the state may change only after the return.
    XSendEvent(display(), DefaultRootWindow(display()), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(display());
}

std::optional<std::string> X11Desktop::primarySelection() {
    if (!display() || XGetSelectionOwner(display(), XA_PRIMARY) == None) return std::nullopt;
    // The conversion needs a requestor window of our own: the owner stores the text on it, and
    // SelectionNotify is addressed to it.
    const Window me = XCreateSimpleWindow(display(), DefaultRootWindow(display()), 0, 0, 1, 1, 0, 0, 0);
    const Atom utf8 = XInternAtom(display(), "UTF8_STRING", False);
    const Atom target = XInternAtom(display(), "VORTANE_E2E_PRIMARY", False);
    XConvertSelection(display(), XA_PRIMARY, utf8, target, me, CurrentTime);
    XFlush(display());
    std::optional<std::string> text;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (std::chrono::steady_clock::now() < end && !text) {
        XEvent e;
        if (!XCheckTypedWindowEvent(display(), me, SelectionNotify, &e)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        // The owner refused the conversion, so text stays nullopt.
        if (e.xselection.property == None) break;
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display(), me, target, 0, 1024, True, AnyPropertyType, &type, &format, &count, &after,
                               &data) == Success &&
            data)
            text = std::string(reinterpret_cast<char*>(data), count);
        if (data) XFree(data);
        // An answer that could not be read counts as empty text, which also ends the loop.
        if (!text) text = std::string();
    }
    XDestroyWindow(display(), me);
    XFlush(display());
    return text;
}
