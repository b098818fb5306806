/*
 * Finds, describes, captures and steers the windows of an X server over one Xlib connection.
 * Searches walk the window tree, read properties and attributes, and return boxes, which boxOf
 * fills; captures go through ImageShot. Without a connection, methods return empty or zero results
 * or do nothing. Windows can vanish between two requests, so X errors are counted for the whole
 * process and failed lookups are passed over.
 */
#include "tests/support/x_client.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <atomic>
#include <functional>

namespace {

// Shared by all XClient objects, since an Xlib error handler is told nothing of them. It only
// grows, so errors of one step are the difference between two readings.
std::atomic<unsigned long> gErrors{0};

// Takes the place of Xlib's default handler, which ends the process on an error such as BadWindow.
// Xlib ignores the value returned.
int CountXError(Display*, XErrorEvent*) {
    gErrors++;
    return 0;
}

// One 32-bit item of a property, when it has exactly one of that type.
bool OneItem(Display* d, Window w, const char* property, Atom type, unsigned long* out) {
    Atom got = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const bool found = XGetWindowProperty(d, w, XInternAtom(d, property, False), 0, 1, False, type, &got, &format,
                                          &items, &after, &data) == Success &&
                       data && got == type && format == 32 && items == 1;
    // Xlib delivers format 32 items as unsigned longs, even where a long has 64 bits, so reading
    // them through a 32-bit pointer type would be wrong for an array.
    if (found) *out = *reinterpret_cast<unsigned long*>(data);
    if (data) XFree(data);
    return found;
}

// Visits w itself first, then its descendants to any depth. A window that vanishes meanwhile ends
// only its own branch.
void Walk(Display* d, Window w, const std::function<void(Window)>& visit) {
    visit(w);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &n)) return;
    for (unsigned int i = 0; i < n; i++) Walk(d, children[i], visit);
    if (children) XFree(children);
}

// The shot keeps x and y as its origin, so at() and count() take the same coordinates as this
// request. An empty size or a failed XGetImage gives an empty shot.
Shot ImageShot(Display* d, Drawable from, int x, int y, int width, int height) {
    Shot s;
    if (width <= 0 || height <= 0) return s;
    XImage* img = XGetImage(d, from, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes,
                            ZPixmap);
    if (!img) return s;
    s.x0 = x;
    s.y0 = y;
    s.width = width;
    s.height = height;
    s.pels = RgbPelsOf(img, width, height);
    XDestroyImage(img);
    return s;
}

}  // namespace

XClient::XClient(const char* display) {
    // Set before connecting, and for every Xlib connection in the process, not just this one.
    XSetErrorHandler(CountXError);
    display_ = XOpenDisplay(display);
}

XClient::~XClient() {
    if (display_) XCloseDisplay(display_);
}

unsigned long XClient::errorCount() { return gErrors.load(); }

int XClient::screenWidth() const { return display_ ? DisplayWidth(display_, DefaultScreen(display_)) : 0; }
int XClient::screenHeight() const { return display_ ? DisplayHeight(display_, DefaultScreen(display_)) : 0; }

// Waits until the server has handled all requests sent so far, so that their errors are in
// errorCount(). False keeps queued events.
void XClient::sync() {
    if (display_) XSync(display_, False);
}

std::string XClient::wmName(unsigned long window) {
    std::string out;
    XTextProperty prop;
    if (display_ && XGetWMName(display_, window, &prop) && prop.value) {
        out.assign(reinterpret_cast<char*>(prop.value), prop.nitems);
        XFree(prop.value);
    }
    return out;
}

std::string XClient::netWmName(unsigned long window) {
    std::string out;
    if (!display_) return out;
    const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // The length is in units of 32 bits: 1024 of them give at most 4096 bytes of title.
    if (XGetWindowProperty(display_, window, XInternAtom(display_, "_NET_WM_NAME", False), 0, 1024, False, utf8,
                           &type, &format, &count, &after, &data) == Success &&
        data && type == utf8)
        out.assign(reinterpret_cast<char*>(data), count);
    if (data) XFree(data);
    return out;
}

// Returns 0 for a window without a usable _NET_WM_PID, so searching for pid 0 would match such
// windows.
long XClient::windowPid(unsigned long window) {
    unsigned long pid = 0;
    if (!display_ || !OneItem(display_, window, "_NET_WM_PID", XA_CARDINAL, &pid)) return 0;
    return static_cast<long>(pid);
}

unsigned long XClient::transientFor(unsigned long window) {
    Window owner = 0;
    if (!display_ || !XGetTransientForHint(display_, window, &owner)) return 0;
    // Transient for the root: for the whole group, no window in particular.
    return owner == DefaultRootWindow(display_) ? 0 : owner;
}

std::optional<WindowBox> XClient::boxOf(unsigned long window, bool viewableOnly, bool displayedName) {
    if (!display_) return std::nullopt;
    XWindowAttributes a;
    if (!XGetWindowAttributes(display_, window, &a) || (viewableOnly && a.map_state != IsViewable))
        return std::nullopt;
    WindowBox box;
    box.id = window;
    Window child = 0;
    // The attributes give a position relative to the parent, which may be a window manager's
    // frame. Translating the window's own corner (0, 0) to the root gives its place on the screen.
    if (!XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &box.x, &box.y, &child))
        return std::nullopt;
    box.width = a.width;
    box.height = a.height;
    box.popup = a.override_redirect;
    if (displayedName) box.name = netWmName(window);
    // WM_NAME serves alone when displayedName is false, and as the fallback when _NET_WM_NAME is
    // missing or empty.
    if (box.name.empty()) box.name = wmName(window);
    return box;
}

// Lists the viewable direct children of the root, from the bottom of the stack to the top, as
// XQueryTree orders them. Under a window manager that reparents, these are its frames rather than
// the clients inside.
std::vector<WindowBox> XClient::topLevels() {
    std::vector<WindowBox> out;
    if (!display_) return out;
    XSync(display_, False);
    Window root = DefaultRootWindow(display_), parent = 0, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(display_, root, &root, &parent, &children, &n)) return out;
    for (unsigned int i = 0; i < n; i++)
        if (auto box = boxOf(children[i], true, false)) out.push_back(*box);
    if (children) XFree(children);
    return out;
}

// Finds unmapped windows too, unlike viewable(); nullopt means that the window could not be read.
std::optional<WindowBox> XClient::windowById(unsigned long window) {
    if (!display_) return std::nullopt;
    XSync(display_, False);
    return boxOf(window, false, false);
}

std::optional<WindowBox> XClient::viewable(unsigned long window) { return boxOf(window, true, true); }

std::vector<WindowBox> XClient::windowsNamed(const std::string& name) {
    std::vector<WindowBox> out;
    for (const WindowBox& b : topLevels())
        if (b.name == name) out.push_back(b);
    return out;
}

std::optional<WindowBox> XClient::windowNamed(const std::string& name) {
    auto all = windowsNamed(name);
    if (all.empty()) return std::nullopt;
    // The list runs from bottom to top, so the last match is the uppermost.
    return all.back();
}

std::optional<WindowBox> XClient::windowNamedOf(const std::string& name, long pid) {
    for (const WindowBox& b : windowsNamed(name))
        if (windowPid(b.id) == pid) return b;
    return std::nullopt;
}

std::vector<WindowBox> XClient::windowsOf(long pid) {
    std::vector<WindowBox> out;
    for (const WindowBox& b : topLevels())
        if (windowPid(b.id) == pid) out.push_back(b);
    return out;
}

// Looks for the pid on the windows inside frames too, where windowsOf reads it on the root's
// children alone. Popups (override-redirect) are skipped with all they contain.
std::vector<WindowBox> XClient::clientsOf(long pid) {
    std::vector<WindowBox> out;
    if (!display_) return out;
    const Window root = DefaultRootWindow(display_);
    // Top-level windows, and two levels inside them: a window manager's
    // frame holds the client, sometimes in a window of its own.
    auto visit = [&](auto&& self, Window parent, int depth) -> void {
        Window r = 0, p = 0, *children = nullptr;
        unsigned int n = 0;
        if (!XQueryTree(display_, parent, &r, &p, &children, &n)) return;
        for (unsigned int i = 0; i < n; i++) {
            const Window w = children[i];
            XWindowAttributes a;
            if (!XGetWindowAttributes(display_, w, &a) || a.map_state != IsViewable || a.override_redirect) continue;
            unsigned long owner = 0;
            if (OneItem(display_, w, "_NET_WM_PID", XA_CARDINAL, &owner)) {
                // A window with a pid ends the descent, whether it matches or not, so a client's
                // inner windows are not listed beside it.
                if (static_cast<long>(owner) != pid) continue;
                std::optional<WindowBox> box = boxOf(w, true, false);
                if (!box) continue;
                box->dialog = transientFor(w) != 0;
                out.push_back(*box);
            } else if (depth < 2) {
                // The root's children are met at depth 0, a frame's at 1 and those one further in
                // at 2, where the descent stops.
                self(self, w, depth + 1);
            }
        }
        if (children) XFree(children);
    };
    // The lambda receives itself as an argument because it cannot name itself while its auto type
    // is being deduced.
    visit(visit, root, 0);
    return out;
}

std::vector<WindowBox> XClient::clientsNamed(const std::string& name) {
    std::vector<WindowBox> out;
    if (!display_) return out;
    XSync(display_, False);
    // Covers the whole tree, the root included, so nested windows with the same name each give a
    // box. The name is compared first, which spares the other windows the requests viewable()
    // makes.
    Walk(display_, DefaultRootWindow(display_), [&](Window w) {
        std::string displayed = netWmName(w);
        if (displayed.empty()) displayed = wmName(w);
        if (displayed != name) return;
        if (auto b = viewable(w)) out.push_back(*b);
    });
    return out;
}

Shot XClient::shot() { return shot(0, 0, screenWidth(), screenHeight()); }

Shot XClient::shot(int x, int y, int width, int height) {
    if (!display_) return Shot();
    XSync(display_, False);
    // The far edges are worked out before x and y are clamped. For x = -10 and width = 50, x1 is
    // 40 and the shot is 40 wide; clamping first would make it 50.
    const int x1 = std::min(screenWidth(), x + width), y1 = std::min(screenHeight(), y + height);
    x = std::max(0, x);
    y = std::max(0, y);
    return ImageShot(display_, DefaultRootWindow(display_), x, y, x1 - x, y1 - y);
}

Shot XClient::windowShot(unsigned long window) {
    if (!display_) return Shot();
    XSync(display_, False);
    XWindowAttributes a;
    if (!XGetWindowAttributes(display_, window, &a)) return Shot();
    return ImageShot(display_, window, 0, 0, a.width, a.height);
}

// Unlike shot(), neither syncs first nor clips: a rectangle reaching outside the window makes
// XGetImage fail, which gives an empty shot and a counted error.
Shot XClient::windowShot(unsigned long window, int x, int y, int width, int height) {
    if (!display_) return Shot();
    return ImageShot(display_, window, x, y, width, height);
}

// Asks the program to close its window, as a window manager's close button does; the program
// decides what follows. With NoEventMask the event goes to the client that created the window.
void XClient::requestClose(unsigned long window) {
    if (!display_) return;
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = window;
    ev.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window, False, NoEventMask, &ev);
    // No reply is awaited, so without the flush the message could stay in Xlib's output buffer.
    XFlush(display_);
}

// Returns once the request is sent, perhaps before the window has its new size.
void XClient::resize(unsigned long window, int width, int height) {
    if (!display_) return;
    XResizeWindow(display_, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XFlush(display_);
}

void XClient::moveResize(unsigned long window, int x, int y, int width, int height) {
    if (!display_) return;
    XMoveResizeWindow(display_, window, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XFlush(display_);
}

// Syncs instead of only flushing, so the server has handled the request on return.
void XClient::unmap(unsigned long window) {
    if (!display_) return;
    XUnmapWindow(display_, window);
    XSync(display_, False);
}

void XClient::map(unsigned long window) {
    if (!display_) return;
    XMapWindow(display_, window);
    XSync(display_, False);
}

void XClient::focusFollowsPointer() {
    if (!display_) return;
    // With PointerRoot, keys go to whichever top-level window is under the pointer, so no window
    // manager is needed to give focus.
    XSetInputFocus(display_, PointerRoot, RevertToPointerRoot, CurrentTime);
    XSync(display_, False);
}

// The property on the root can outlast the window manager that set it. The window it names must
// therefore still exist and carry the same property, pointing to itself.
bool XClient::windowManagerRuns() {
    if (!display_) return false;
    unsigned long fromRoot = 0, fromItself = 0;
    return OneItem(display_, DefaultRootWindow(display_), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, &fromRoot) &&
           OneItem(display_, fromRoot, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, &fromItself) && fromRoot == fromItself;
}
