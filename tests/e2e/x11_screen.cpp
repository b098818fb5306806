#include "x11_screen.h"

// gtest before Xlib: Xlib's macros (None, Bool) would break gtest's headers.
#include <gtest/gtest.h>
#include <png.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <filesystem>

#include "x_image_pels.h"

int Shot::count(uint32_t rgb, int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(height, y1); y++)
        for (int x = std::max(0, x0); x < std::min(width, x1); x++)
            if (at(x, y) == rgb) n++;
    return n;
}

void Shot::savePng(const std::string& name) const {
    std::filesystem::create_directories(E2E_SHOT_DIR);
    std::string path = std::string(E2E_SHOT_DIR) + "/" + name + ".png";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<size_t>(width) * 3);
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            uint32_t p = at(x, y);
            row[x * 3] = (p >> 16) & 0xFF;
            row[x * 3 + 1] = (p >> 8) & 0xFF;
            row[x * 3 + 2] = p & 0xFF;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

// Windows come and go while the tests look at them (a dialog closing
// between listing the windows and asking for one's size); such a request
// fails and the window is skipped, instead of Xlib ending the process.
static int IgnoreXError(Display*, XErrorEvent*) { return 0; }

X11Screen::X11Screen() {
    XSetErrorHandler(IgnoreXError);
    display_ = XOpenDisplay(nullptr);
    EXPECT_NE(display_, nullptr) << "cannot open the X display";
}

X11Screen::~X11Screen() {
    if (display_) XCloseDisplay(display_);
}

static std::string WindowName(Display* d, Window w) {
    std::string out;
    XTextProperty prop;
    if (XGetWMName(d, w, &prop) && prop.value) {
        out.assign(reinterpret_cast<char*>(prop.value), prop.nitems);
        XFree(prop.value);
    }
    return out;
}

std::vector<WindowBox> X11Screen::topLevels() {
    std::vector<WindowBox> out;
    if (!display_) return out;
    XSync(display_, False);
    Window root = DefaultRootWindow(display_), parent = 0, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(display_, root, &root, &parent, &children, &n)) return out;
    for (unsigned int i = 0; i < n; i++) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(display_, children[i], &a) || a.map_state != IsViewable) continue;
        WindowBox box;
        box.id = children[i];
        Window child;
        if (!XTranslateCoordinates(display_, children[i], root, 0, 0, &box.x, &box.y, &child)) continue;
        box.width = a.width;
        box.height = a.height;
        box.name = WindowName(display_, children[i]);
        box.popup = a.override_redirect;
        out.push_back(box);
    }
    if (children) XFree(children);
    return out;
}

std::optional<WindowBox> X11Screen::windowById(unsigned long window) {
    if (!display_) return std::nullopt;
    XSync(display_, False);
    XWindowAttributes a;
    if (!XGetWindowAttributes(display_, window, &a)) return std::nullopt;
    WindowBox box;
    box.id = window;
    Window child;
    if (!XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &box.x, &box.y, &child))
        return std::nullopt;
    box.width = a.width;
    box.height = a.height;
    box.name = WindowName(display_, window);
    return box;
}

std::vector<WindowBox> X11Screen::windowsNamed(const std::string& name) {
    std::vector<WindowBox> out;
    for (const WindowBox& b : topLevels())
        if (b.name == name) out.push_back(b);
    return out;
}

std::optional<WindowBox> X11Screen::windowNamed(const std::string& name) {
    auto all = windowsNamed(name);
    if (all.empty()) return std::nullopt;
    return all.back();
}

// The _NET_WM_PID a window was given, 0 when none.
static long WindowPid(Display* d, Window w) {
    const Atom pidAtom = XInternAtom(d, "_NET_WM_PID", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = 0;
    if (XGetWindowProperty(d, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after, &data) ==
            Success &&
        data && format == 32 && items == 1)
        pid = *reinterpret_cast<long*>(data);
    if (data) XFree(data);
    return pid;
}

std::optional<WindowBox> X11Screen::windowNamedOf(const std::string& name, long pid) {
    for (const WindowBox& b : windowsNamed(name))
        if (WindowPid(display_, b.id) == pid) return b;
    return std::nullopt;
}

std::vector<WindowBox> X11Screen::windowsOf(long pid) {
    std::vector<WindowBox> out;
    for (const WindowBox& b : topLevels())
        if (WindowPid(display_, b.id) == pid) out.push_back(b);
    return out;
}

Shot X11Screen::shot() {
    Shot s;
    if (!display_) return s;
    XSync(display_, False);
    Window root = DefaultRootWindow(display_);
    XWindowAttributes a;
    XGetWindowAttributes(display_, root, &a);
    XImage* img = XGetImage(display_, root, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (!img) return s;
    s.width = a.width;
    s.height = a.height;
    s.pels = RgbPelsOf(img, s.width, s.height);
    XDestroyImage(img);
    return s;
}

void X11Screen::focusFollowsPointer() {
    if (!display_) return;
    XSetInputFocus(display_, PointerRoot, RevertToPointerRoot, CurrentTime);
    XSync(display_, False);
}

void X11Screen::requestClose(unsigned long window) {
    if (!display_) return;
    Atom protocols = XInternAtom(display_, "WM_PROTOCOLS", False);
    Atom del = XInternAtom(display_, "WM_DELETE_WINDOW", False);
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = window;
    ev.xclient.message_type = protocols;
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(del);
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window, False, NoEventMask, &ev);
    XFlush(display_);
}
