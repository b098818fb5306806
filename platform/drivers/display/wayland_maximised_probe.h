// What a maximised window of ours gets on a Wayland desktop, asked before
// the first real window exists (the picture is made the size of a
// maximised client when the main window is created). A probe surface is
// decorated by libdecor, as SDL decorates our windows, asks to be
// maximised and is never given a buffer, so nothing is shown: the
// compositor's first configure carries the maximised size (its work area,
// without panels), and libdecor tells what is left of it for the content
// once its title bar, if it draws one, is taken off. A compositor that
// sizes windows only once they are mapped (sway) tells nothing.
#pragma once

#include <chrono>

#include "platform/drivers/display/maximised_probe_wait.h"

struct wl_display;
struct wl_compositor;

namespace vpm::display {

struct MaximisedContent {
    bool known = false;
    int width = 0, height = 0;  // logical pels
};

// Over the caller's connection, which has wl_compositor bound; waits a
// moment for the compositor, up to startWait for one that answers nothing.
MaximisedContent ProbeMaximisedContent(wl_display* display, wl_compositor* compositor,
                                       std::chrono::milliseconds startWait = kProbeStartWait);

}  // namespace vpm::display
