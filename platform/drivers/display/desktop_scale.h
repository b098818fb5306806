// The desktop's scale, the way toolkits take it: GDK_SCALE where it is set,
// else the X resource Xft.dpi at 96 dpi per step (192 dpi: 2). A whole
// number from 1 to 4; anything unreadable counts as 1.
#pragma once

#include <string>

#include "platform/drivers/display/wayland_maximised_probe.h"

struct _XDisplay;

namespace vpm::display {

// gdkScale: the variable's value or null; xftDpi: the resource's value or
// null.
int DesktopScale(const char* gdkScale, const char* xftDpi);

// Xft.dpi from the X server's resources (RESOURCE_MANAGER), or empty.
std::string X11XftDpi();
// The same over a connection the caller has open.
std::string X11XftDpiOf(_XDisplay* display);

// The largest scale among the Wayland compositor's outputs (1 to 4), asked
// over a connection of its own.
int WaylandOutputScale();

// That, whether the compositor lets a window ask for the keyboard
// (xdg_activation_v1), and a maximised window's content, over one
// connection.
struct WaylandDesktop {
    int scale = 1;
    bool activation = false;
    MaximisedContent maximised;
};
WaylandDesktop ProbeWaylandDesktop();

}  // namespace vpm::display
