// What a maximised window of ours gets on an X11 desktop, learned before
// the first real window exists: the program's picture is made the size of
// a maximised client when the main window is created, long before the
// window manager has framed (let alone maximised) anything of ours.
//
// A window manager tells a window's frame extents only once it manages the
// window, and the extents of a maximised window are not those of a normal
// one (many drop the side borders, some the top border as well), while
// answers to _NET_REQUEST_FRAME_EXTENTS give the normal ones at best. So a
// probe window that asks to be maximised is mapped iconic, out of the task
// bar and pager: the window manager frames it as a maximised window without
// showing it, and its _NET_FRAME_EXTENTS are the ones our maximised window
// will get. The work area (without panels and docks) comes from
// _NET_WORKAREA.
#pragma once

#include <string>

#include "platform/drivers/display/display.h"

namespace vpm::display::x11 {

struct DesktopFacts {
    std::string xftDpi;  // the Xft.dpi resource, empty when not set
    bool windowManager = false;  // an EWMH window manager answered
    Insets maximisedFrame;       // device pels; zero without a window manager
    bool workAreaKnown = false;
    PelRect workArea;  // device pels, y downward
};

// Over a connection of its own, which it closes again; waits at most a
// moment for the window manager. Without a server, all unknown.
DesktopFacts ProbeDesktop();

// The frame in logical pels (k device pels each) such that the logical
// area less the frame is the maximised client's size in whole logical
// pels, as the display library reports it: the device client's size
// divided by k, rounded down. Each side alone would round differently.
Insets LogicalFrame(const PelRect& deviceArea, const PelRect& logicalArea, const Insets& frame, int k);

}  // namespace vpm::display::x11
