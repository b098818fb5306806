#include "platform/drivers/display/desktop_scale.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace vpm::display {

namespace {

constexpr int kMaxScale = 4;
constexpr double kDpiPerStep = 96.0;

bool parse(const char* text, double* out) {
    if (!text) return false;
    while (*text == ' ' || *text == '\t') ++text;
    const char* end = text + std::strlen(text);
    auto [ptr, ec] = std::from_chars(text, end, *out);
    return ec == std::errc() && ptr != text && std::isfinite(*out);
}

}  // namespace

int DesktopScale(const char* gdkScale, const char* xftDpi) {
    double v = 0;
    if (parse(gdkScale, &v) && v >= 1 && v == std::floor(v)) return std::min(static_cast<int>(v), kMaxScale);
    if (parse(xftDpi, &v) && v > 0) return std::clamp(static_cast<int>(std::floor(v / kDpiPerStep)), 1, kMaxScale);
    return 1;
}

std::string X11XftDpi() {
    // A connection of its own for a moment: SDL hands out its connection
    // only once a window exists, and the sizes of the first window depend
    // on the scale.
    Display* d = XOpenDisplay(nullptr);
    if (!d) return std::string();
    std::string dpi;
    if (char* resources = XResourceManagerString(d)) {
        XrmInitialize();
        if (XrmDatabase db = XrmGetStringDatabase(resources)) {
            char* type = nullptr;
            XrmValue value{};
            if (XrmGetResource(db, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr)
                dpi.assign(value.addr, strnlen(value.addr, value.size));
            XrmDestroyDatabase(db);
        }
    }
    XCloseDisplay(d);
    return dpi;
}

}  // namespace vpm::display
