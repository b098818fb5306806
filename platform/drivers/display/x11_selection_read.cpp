#include "platform/drivers/display/x11_selection_read.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

namespace vpm::display::x11 {

namespace {

using Clock = std::chrono::steady_clock;

struct Wanted {
    Window window;
    int type;
    Atom property;  // PropertyNotify only: new values of this property
};

Bool Matches(Display*, XEvent* e, XPointer arg) {
    const auto* w = reinterpret_cast<const Wanted*>(arg);
    if (e->xany.window != w->window || e->type != w->type) return False;
    if (e->type == PropertyNotify)
        return e->xproperty.atom == w->property && e->xproperty.state == PropertyNewValue ? True : False;
    return True;
}

// Takes the next event of that kind for our window out of Xlib's queue,
// leaving every other one where it is for SDL; false at the deadline.
bool WaitForEvent(Display* d, Wanted wanted, Clock::time_point deadline, XEvent* out) {
    for (;;) {
        if (XCheckIfEvent(d, out, Matches, reinterpret_cast<XPointer>(&wanted))) return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        ::poll(&p, 1, static_cast<int>(left));
    }
}

// Reads up to `bytes` of the property, deleting it (an owner handing the
// text over in pieces sends the next on the deletion); false when it is no
// text of ours.
bool ReadPiece(Display* d, Window w, Atom property, size_t bytes, Atom* type, std::string* out, bool* more) {
    Atom actual = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const long longs = static_cast<long>((bytes + 3) / 4);
    if (XGetWindowProperty(d, w, property, 0, longs, True, AnyPropertyType, &actual, &format, &items, &after, &data) !=
        Success)
        return false;
    *type = actual;
    if (data && format == 8) out->append(reinterpret_cast<const char*>(data), items);
    if (data) XFree(data);
    *more = after > 0;
    return true;
}

}  // namespace

unsigned long SelectionOwner(void* display, const char* selection) {
    auto* d = static_cast<Display*>(display);
    return XGetSelectionOwner(d, XInternAtom(d, selection, False));
}

std::string ReadSelectionText(void* display, const char* selection, size_t maxBytes,
                              std::chrono::milliseconds patience) {
    auto* d = static_cast<Display*>(display);
    const auto deadline = Clock::now() + patience;
    const Atom selectionAtom = XInternAtom(d, selection, False);
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    const Atom incr = XInternAtom(d, "INCR", False);
    const Atom property = XInternAtom(d, "VORTANE_SELECTION", False);
    if (maxBytes == 0 || XGetSelectionOwner(d, selectionAtom) == None) return std::string();

    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;  // for the pieces of INCR
    const Window w = XCreateWindow(d, DefaultRootWindow(d), -10, -10, 1, 1, 0, CopyFromParent, InputOnly,
                                   CopyFromParent, CWEventMask, &attributes);
    XConvertSelection(d, selectionAtom, utf8, property, w, CurrentTime);
    XFlush(d);

    std::string text;
    XEvent e;
    if (WaitForEvent(d, Wanted{w, SelectionNotify, None}, deadline, &e) && e.xselection.property != None) {
        Atom type = None;
        bool more = false;
        if (ReadPiece(d, w, property, maxBytes, &type, &text, &more) && type == incr) {
            // Reading the announcement deleted it: the owner now sends
            // piece after piece, each on a deletion, an empty one last.
            text.clear();
            while (text.size() < maxBytes && WaitForEvent(d, Wanted{w, PropertyNotify, property}, deadline, &e)) {
                const size_t before = text.size();
                if (!ReadPiece(d, w, property, maxBytes - text.size(), &type, &text, &more)) break;
                if (type == None) continue;  // the notice of a value read already (the announcement's)
                if (type != utf8 || text.size() == before || more) break;  // the end, or more than was needed
            }
        } else if (type != utf8) {
            text.clear();
        }
    }
    XDestroyWindow(d, w);
    // What the owner still had on its way about our window goes with it.
    XSync(d, False);
    Wanted any{w, PropertyNotify, property};
    for (int kind : {PropertyNotify, SelectionNotify}) {
        any.type = kind;
        while (XCheckIfEvent(d, &e, [](Display*, XEvent* ev, XPointer arg) {
            const auto* a = reinterpret_cast<const Wanted*>(arg);
            return ev->xany.window == a->window && ev->type == a->type ? True : False;
        }, reinterpret_cast<XPointer>(&any))) {
        }
    }
    if (text.size() > maxBytes) text.resize(maxBytes);
    return text;
}

}  // namespace vpm::display::x11
