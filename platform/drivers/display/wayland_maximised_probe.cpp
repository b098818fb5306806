#include "platform/drivers/display/wayland_maximised_probe.h"

#include <libdecor.h>
#include <wayland-client.h>

#include <chrono>

namespace vpm::display {

namespace {

// A compositor answers a new window's first commit at once; one that has
// not after this long is taken not to.
constexpr std::chrono::milliseconds kConfigureWait{300};

struct Probe {
    bool asked = false;      // the maximised state was asked for
    bool maximised = false;  // a configure of the maximised state came
    MaximisedContent content;
};

// libdecor makes the toplevel once its own start is done, so the first
// configure is the moment to ask for the maximised state. It is answered
// with a state first: libdecor's plugin sets the decorations up (and so
// counts its title bar) only once the frame has been committed. The
// surface has no buffer, so neither it nor the decorations are shown.
constexpr int kSomeSize = 200;

void configure(libdecor_frame* frame, libdecor_configuration* configuration, void* data) {
    auto* probe = static_cast<Probe*>(data);
    libdecor_window_state state = LIBDECOR_WINDOW_STATE_NONE;
    if (!libdecor_configuration_get_window_state(configuration, &state) || !(state & LIBDECOR_WINDOW_STATE_MAXIMIZED)) {
        if (probe->asked) return;
        int width = 0, height = 0;
        if (!libdecor_configuration_get_content_size(configuration, frame, &width, &height) || width <= 0 ||
            height <= 0)
            width = height = kSomeSize;
        if (libdecor_state* first = libdecor_state_new(width, height)) {
            libdecor_frame_commit(frame, first, configuration);
            libdecor_state_free(first);
        }
        libdecor_frame_set_maximized(frame);
        probe->asked = true;
        return;
    }
    probe->maximised = true;
    int width = 0, height = 0;
    if (libdecor_configuration_get_content_size(configuration, frame, &width, &height) && width > 0 && height > 0)
        probe->content = MaximisedContent{true, width, height};
}
void close(libdecor_frame*, void*) {}
void commit(libdecor_frame*, void*) {}
void dismissPopup(libdecor_frame*, const char*, void*) {}
void error(libdecor*, libdecor_error, const char*) {}

// Value-initialised first: the interfaces have reserved members.
libdecor_frame_interface frameInterface() {
    libdecor_frame_interface i{};
    i.configure = configure;
    i.close = close;
    i.commit = commit;
    i.dismiss_popup = dismissPopup;
    return i;
}
libdecor_interface contextInterface() {
    libdecor_interface i{};
    i.error = error;
    return i;
}

}  // namespace

MaximisedContent ProbeMaximisedContent(wl_display* display, wl_compositor* compositor) {
    Probe probe;
    if (!display || !compositor) return probe.content;
    // libdecor keeps the addresses; they outlive the context here.
    libdecor_interface iface = contextInterface();
    libdecor_frame_interface frameIface = frameInterface();
    libdecor* context = libdecor_new(display, &iface);
    if (!context) return probe.content;
    wl_surface* surface = wl_compositor_create_surface(compositor);
    libdecor_frame* frame = surface ? libdecor_decorate(context, surface, &frameIface, &probe) : nullptr;
    if (frame) {
        libdecor_frame_map(frame);
        using Clock = std::chrono::steady_clock;
        const Clock::time_point end = Clock::now() + kConfigureWait;
        while (!probe.maximised) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            if (left <= 0 || libdecor_dispatch(context, static_cast<int>(left)) < 0) break;
        }
        libdecor_frame_unref(frame);
    }
    if (surface) wl_surface_destroy(surface);
    libdecor_unref(context);
    wl_display_roundtrip(display);
    return probe.content;
}

}  // namespace vpm::display
