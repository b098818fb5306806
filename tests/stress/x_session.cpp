#include "x_session.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <unistd.h>

#include "tests/e2e/x_image_pels.h"

namespace {

std::atomic<unsigned long> gErrors{0};

int CountXError(Display*, XErrorEvent*) {
    gErrors++;
    return 0;
}

int LostDisplay(Display*) {
    static const char line[] = "vortane_stress: lost the connection to the X server\n";
    ssize_t ignored = write(2, line, sizeof line - 1);
    (void)ignored;
    _exit(3);
}

void SleepMs(int ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace

unsigned long XSession::errorCount() { return gErrors.load(); }

XSession::XSession() {
    XSetErrorHandler(CountXError);
    XSetIOErrorHandler(LostDisplay);
    display_ = XOpenDisplay(nullptr);
    if (!display_) return;
    int event, error, major, minor;
    if (!XTestQueryExtension(display_, &event, &error, &major, &minor)) {
        std::fprintf(stderr, "vortane_stress: the X server has no XTEST extension\n");
        XCloseDisplay(display_);
        display_ = nullptr;
        return;
    }
    screenWidth_ = DisplayWidth(display_, DefaultScreen(display_));
    screenHeight_ = DisplayHeight(display_, DefaultScreen(display_));
    atomPid_ = XInternAtom(display_, "_NET_WM_PID", False);
    atomProtocols_ = XInternAtom(display_, "WM_PROTOCOLS", False);
    atomDelete_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
}

XSession::~XSession() {
    if (display_) XCloseDisplay(display_);
}

void XSession::sync() { XSync(display_, False); }

static std::string NameOf(Display* d, Window w) {
    std::string out;
    XTextProperty prop;
    if (XGetWMName(d, w, &prop) && prop.value) {
        out.assign(reinterpret_cast<char*>(prop.value), prop.nitems);
        XFree(prop.value);
    }
    return out;
}

static bool PidOf(Display* d, Window w, Atom atom, long* pid) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(d, w, atom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after, &data) == Success &&
        data && type == XA_CARDINAL && format == 32 && items == 1) {
        *pid = *reinterpret_cast<long*>(data);
        found = true;
    }
    if (data) XFree(data);
    return found;
}

std::vector<WindowBox> XSession::windowsOf(pid_t pid) {
    std::vector<WindowBox> out;
    Window root = DefaultRootWindow(display_);
    // Top-level windows, and two levels inside them: a window manager's
    // frame holds the client, sometimes in a window of its own.
    auto visit = [&](auto&& self, Window parent, int depth) -> void {
        Window r = 0, p = 0, *children = nullptr;
        unsigned int n = 0;
        if (!XQueryTree(display_, parent, &r, &p, &children, &n)) return;
        for (unsigned int i = 0; i < n; i++) {
            Window w = children[i];
            XWindowAttributes a;
            if (!XGetWindowAttributes(display_, w, &a) || a.map_state != IsViewable) continue;
            // A pulldown is an override-redirect popup of the program's own;
            // only the frame and its dialogs count as its windows here.
            if (a.override_redirect) continue;
            long owner = 0;
            if (PidOf(display_, w, atomPid_, &owner)) {
                if (owner != pid) continue;
                WindowBox box;
                box.id = w;
                Window child;
                if (!XTranslateCoordinates(display_, w, root, 0, 0, &box.x, &box.y, &child)) continue;
                box.width = a.width;
                box.height = a.height;
                box.name = NameOf(display_, w);
                Window transientFor = 0;
                box.dialog =
                    XGetTransientForHint(display_, w, &transientFor) && transientFor != 0 && transientFor != root;
                out.push_back(box);
            } else if (depth < 2) {
                self(self, w, depth + 1);
            }
        }
        if (children) XFree(children);
    };
    visit(visit, root, 0);
    return out;
}

void XSession::pointerTo(int x, int y) {
    XTestFakeMotionEvent(display_, DefaultScreen(display_), x, y, CurrentTime);
    XFlush(display_);
}

void XSession::click(int x, int y) {
    pointerTo(x, y);
    SleepMs(keyGapMs_);
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XFlush(display_);
    SleepMs(keyGapMs_);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    XFlush(display_);
}

unsigned XSession::keycodeFor(unsigned long keysym, bool* shift) {
    *shift = false;
    KeyCode code = XKeysymToKeycode(display_, keysym);
    if (code == 0) return 0;
    int per = 0;
    KeySym* syms = XGetKeyboardMapping(display_, code, 1, &per);
    if (syms) {
        // Shifted when the keysym is the key's second one only.
        if (per > 1 && syms[0] != keysym && syms[1] == keysym) *shift = true;
        XFree(syms);
    }
    return code;
}

void XSession::press(unsigned keycode, bool down) {
    XTestFakeKeyEvent(display_, keycode, down ? True : False, CurrentTime);
    XFlush(display_);
}

void XSession::tap(const char* keysymName, unsigned modifiers) {
    KeySym sym = XStringToKeysym(keysymName);
    if (sym == NoSymbol) return;
    bool shift = false;
    unsigned code = keycodeFor(sym, &shift);
    if (code == 0) return;
    if (shift) modifiers |= kShift;
    const struct {
        unsigned bit;
        const char* name;
    } mods[] = {{kControl, "Control_L"}, {kAlt, "Alt_L"}, {kShift, "Shift_L"}};
    for (const auto& m : mods)
        if (modifiers & m.bit) press(XKeysymToKeycode(display_, XStringToKeysym(m.name)), true);
    press(code, true);
    SleepMs(keyGapMs_ / 2);
    press(code, false);
    for (int i = 2; i >= 0; i--)
        if (modifiers & mods[i].bit) press(XKeysymToKeycode(display_, XStringToKeysym(mods[i].name)), false);
    SleepMs(keyGapMs_);
}

void XSession::type(const std::string& ascii, int gapMs) {
    int saved = keyGapMs_;
    keyGapMs_ = gapMs;
    for (char c : ascii) {
        // Latin-1 keysyms are the characters' own codes.
        KeySym sym = static_cast<unsigned char>(c);
        bool shift = false;
        unsigned code = keycodeFor(sym, &shift);
        if (code == 0) continue;
        unsigned shiftCode = XKeysymToKeycode(display_, XK_Shift_L);
        if (shift) press(shiftCode, true);
        press(code, true);
        press(code, false);
        if (shift) press(shiftCode, false);
        SleepMs(gapMs);
    }
    keyGapMs_ = saved;
}

void XSession::requestClose(unsigned long window) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = window;
    ev.xclient.message_type = atomProtocols_;
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(atomDelete_);
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window, False, NoEventMask, &ev);
    XFlush(display_);
}

void XSession::resize(unsigned long window, int width, int height) {
    XResizeWindow(display_, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XFlush(display_);
}

void XSession::moveResize(unsigned long window, int x, int y, int width, int height) {
    XMoveResizeWindow(display_, window, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XFlush(display_);
}

Shot XSession::shot(int x, int y, int width, int height) {
    Shot s;
    int x1 = std::min(screenWidth_, x + width), y1 = std::min(screenHeight_, y + height);
    x = std::max(0, x);
    y = std::max(0, y);
    if (x1 <= x || y1 <= y) return s;
    XImage* img = XGetImage(display_, DefaultRootWindow(display_), x, y, static_cast<unsigned>(x1 - x),
                            static_cast<unsigned>(y1 - y), AllPlanes, ZPixmap);
    if (!img) return s;
    s.x0 = x;
    s.y0 = y;
    s.width = x1 - x;
    s.height = y1 - y;
    s.pels = RgbPelsOf(img, s.width, s.height);
    XDestroyImage(img);
    return s;
}

bool XSession::windowManagerRuns() {
    Atom check = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
    auto checkWindowOf = [&](Window w, Window* out) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        bool found = XGetWindowProperty(display_, w, check, 0, 1, False, XA_WINDOW, &type, &format, &items, &after,
                                        &data) == Success &&
                     data && type == XA_WINDOW && items == 1;
        if (found) *out = *reinterpret_cast<Window*>(data);
        if (data) XFree(data);
        return found;
    };
    Window fromRoot = 0, fromItself = 0;
    return checkWindowOf(DefaultRootWindow(display_), &fromRoot) && checkWindowOf(fromRoot, &fromItself) &&
           fromRoot == fromItself;
}
