/*
 * Finds the desktop's whole-number scale and a few Wayland facts. On X11 the Xft.dpi resource is
 * copied out as text, and DesktopScale turns such text into a number. On Wayland the registry and
 * output listeners write into one OutputScales on the stack of ProbeWaylandDesktop, which reads it
 * after two roundtrips.
 */
#include "platform/drivers/display/desktop_scale.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <wayland-client.h>

#include "platform/drivers/display/wayland_maximised_probe.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

namespace vpm::display {

namespace {

constexpr int kMaxScale = 4;
constexpr double kDpiPerStep = 96.0;

// Takes the leading number and ignores what follows, so "192 dpi" gives 192. from_chars also
// accepts "inf" and "nan", hence the isfinite test.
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
    // A fraction such as 1.5, or a value below 1, is not rounded here but falls through to the
    // dpi.
    if (parse(gdkScale, &v) && v >= 1 && v == std::floor(v)) return std::min(static_cast<int>(v), kMaxScale);
    // Rounds down: 144 dpi is 1.5 steps and gives 1, 192 gives 2. The clamp lifts 72 dpi from 0 to
    // 1 and cuts 480 dpi from 5 to 4.
    if (parse(xftDpi, &v) && v > 0) return std::clamp(static_cast<int>(std::floor(v / kDpiPerStep)), 1, kMaxScale);
    return 1;
}

std::string X11XftDpi() {
    // A connection of its own for a moment: SDL hands out its connection
    // only once a window exists, and the sizes of the first window depend
    // on the scale.
    Display* d = XOpenDisplay(nullptr);
    if (!d) return std::string();
    std::string dpi = X11XftDpiOf(d);
    XCloseDisplay(d);
    return dpi;
}

std::string X11XftDpiOf(Display* d) {
    std::string dpi;
    // The string belongs to the connection and is not freed here; it is null when the server has
    // no resources set.
    if (char* resources = XResourceManagerString(d)) {
        XrmInitialize();
        if (XrmDatabase db = XrmGetStringDatabase(resources)) {
            char* type = nullptr;
            XrmValue value{};
            // value.addr points into the database, so the text is copied before the database is
            // destroyed.
            if (XrmGetResource(db, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr)
                dpi.assign(value.addr, strnlen(value.addr, value.size));
            XrmDestroyDatabase(db);
        }
    }
    return dpi;
}

namespace {

struct OutputScales {
    int largest = 1;
    std::vector<wl_output*> outputs;
    bool activation = false;
    wl_compositor* compositor = nullptr;
};

void outputGeometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*,
                    int32_t) {}
void outputMode(void*, wl_output*, uint32_t, int32_t, int32_t, int32_t) {}
void outputDone(void*, wl_output*) {}
void outputScale(void* data, wl_output*, int32_t factor) {
    auto* scales = static_cast<OutputScales*>(data);
    // Starting from 1 and keeping the maximum makes the order of the outputs irrelevant.
    scales->largest = std::max(scales->largest, static_cast<int>(factor));
}
void outputName(void*, wl_output*, const char*) {}
void outputDescription(void*, wl_output*, const char*) {}
const wl_output_listener kOutputListener = {outputGeometry, outputMode, outputDone, outputScale, outputName,
                                            outputDescription};

void global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    auto* scales = static_cast<OutputScales*>(data);
    if (std::strcmp(interface, "xdg_activation_v1") == 0) scales->activation = true;
    if (std::strcmp(interface, wl_compositor_interface.name) == 0 && !scales->compositor)
        scales->compositor = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 1));
    // The scale event came with version 2.
    if (std::strcmp(interface, wl_output_interface.name) != 0 || version < 2) return;
    // Bound at version 2, an output sends no name or description events, which came with version
    // 4.
    auto* output = static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 2));
    wl_output_add_listener(output, &kOutputListener, data);
    static_cast<OutputScales*>(data)->outputs.push_back(output);
}
void globalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {global, globalRemove};

}  // namespace

// Costs a full probe, the maximised window's included.
int WaylandOutputScale() { return ProbeWaylandDesktop().scale; }

WaylandDesktop ProbeWaylandDesktop() {
    WaylandDesktop desktop;
    wl_display* d = wl_display_connect(nullptr);
    // Without a compositor the defaults stand: scale 1, no activation.
    if (!d) return desktop;
    OutputScales scales;
    wl_registry* registry = wl_display_get_registry(d);
    wl_registry_add_listener(registry, &kRegistryListener, &scales);
    // One round for the outputs to be announced, one for their events.
    wl_display_roundtrip(d);
    wl_display_roundtrip(d);
    // Borrows the compositor, which may be null, so it runs before the proxies are destroyed and
    // the connection closes.
    desktop.maximised = ProbeMaximisedContent(d, scales.compositor);
    if (scales.compositor) wl_compositor_destroy(scales.compositor);
    for (wl_output* output : scales.outputs) wl_output_destroy(output);
    wl_registry_destroy(registry);
    wl_display_disconnect(d);
    desktop.scale = std::clamp(scales.largest, 1, kMaxScale);
    desktop.activation = scales.activation;
    return desktop;
}

}  // namespace vpm::display
