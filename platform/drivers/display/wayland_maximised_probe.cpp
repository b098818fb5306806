#include "platform/drivers/display/wayland_maximised_probe.h"

#include <libdecor.h>
#include <wayland-client.h>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "platform/drivers/display/maximised_probe_wait.h"

namespace vpm::display {

namespace {

struct Probe {
    bool asked = false;      // the maximised state was asked for
    bool maximised = false;  // a configure of the maximised state came
    bool started = false;    // the compositor has answered libdecor's start
    wl_callback* start = nullptr;
    MaximisedContent content;
};

// Asked for right after libdecor's own requests, so its answer comes after
// theirs.
void startAnswered(void* data, wl_callback* callback, uint32_t) {
    auto* probe = static_cast<Probe*>(data);
    wl_callback_destroy(callback);
    probe->start = nullptr;
    probe->started = true;
}
const wl_callback_listener kStartListener = {startAnswered};

// libdecor makes the toplevel once its own start is done, so the first
// configure is the moment to ask for the maximised state. It is answered
// with a state first: libdecor's plugin sets the decorations up (and so
// counts its title bar) only once the frame has been committed. The
// surface has no buffer, so neither it nor the decorations are shown.
constexpr int kSomeSize = 200;

void configure(libdecor_frame* frame, libdecor_configuration* configuration, void* data) {
    auto* probe = static_cast<Probe*>(data);
    libdecor_window_state state = LIBDECOR_WINDOW_STATE_NONE;
    const bool maximised =
        libdecor_configuration_get_window_state(configuration, &state) && (state & LIBDECOR_WINDOW_STATE_MAXIMIZED);
    int width = 0, height = 0;
    switch (AnswerProbeConfigure(maximised, probe->asked)) {
    case ProbeConfigure::Ignore:
        return;
    case ProbeConfigure::AskMaximised:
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
    case ProbeConfigure::Learn:
        probe->maximised = true;
        if (libdecor_configuration_get_content_size(configuration, frame, &width, &height) && width > 0 &&
            height > 0)
            probe->content = MaximisedContent{true, width, height};
        return;
    }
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

// A probe given up before libdecor's start was answered: kept, never
// released nor dispatched, for the rest of the process.
struct KeptProbe {
    libdecor* context;
    wl_surface* surface;
    libdecor_frame* frame;
    std::unique_ptr<Probe> probe;
};
std::vector<KeptProbe>& keptProbes() {
    static auto* kept = new std::vector<KeptProbe>;  // outlives every other end
    return *kept;
}

}  // namespace

MaximisedContent ProbeMaximisedContent(wl_display* display, wl_compositor* compositor,
                                       std::chrono::milliseconds startWait) {
    if (!display || !compositor) return MaximisedContent();
    // libdecor keeps the addresses, for as long as a kept probe lives.
    static libdecor_interface iface = contextInterface();
    static libdecor_frame_interface frameIface = frameInterface();
    auto probe = std::make_unique<Probe>();
    libdecor* context = libdecor_new(display, &iface);
    if (!context) return MaximisedContent();
    probe->start = wl_display_sync(display);
    if (probe->start) wl_callback_add_listener(probe->start, &kStartListener, probe.get());
    wl_surface* surface = wl_compositor_create_surface(compositor);
    libdecor_frame* frame = surface ? libdecor_decorate(context, surface, &frameIface, probe.get()) : nullptr;
    if (frame) libdecor_frame_map(frame);

    using Clock = std::chrono::steady_clock;
    using std::chrono::milliseconds;
    const Clock::time_point mapped = Clock::now();
    std::optional<milliseconds> started;
    ProbeStep step = ProbeStep::Wait;
    while (step == ProbeStep::Wait) {
        const auto now = std::chrono::duration_cast<milliseconds>(Clock::now() - mapped);
        if (probe->started && !started) started = now;
        const ProbeNext next = NextProbeStep(now, started, probe->maximised || !frame, startWait);
        step = next.step;
        if (step == ProbeStep::Wait && libdecor_dispatch(context, static_cast<int>(next.wait.count())) < 0)
            step = probe->started ? ProbeStep::Done : ProbeStep::Abandon;
    }
    if (step == ProbeStep::Abandon) {
        keptProbes().push_back(KeptProbe{context, surface, frame, std::move(probe)});
        return MaximisedContent();
    }

    const MaximisedContent content = probe->content;
    if (frame) libdecor_frame_unref(frame);
    if (surface) wl_surface_destroy(surface);
    libdecor_unref(context);
    wl_display_roundtrip(display);
    return content;
}

}  // namespace vpm::display
