// X errors about windows we destroyed. The server does not order requests
// that reach it over different connections, and the display library sends
// some of its requests over a connection of its own, so a request for one
// of our windows can arrive after the window is gone. Xlib's default
// handler would end the process for that. The filter drops exactly those
// errors, and those of mere questions about a window that has vanished,
// and hands every other one to the handler that was there before.
// It also takes Xlib's fatal I/O handler: a lost connection prints one
// line and ends the process at once, instead of calling exit() from
// whichever thread noticed while others are still at work.
#pragma once

namespace vpm::display::x11 {

// Installs the filter over the current handler; RemoveErrorFilter puts
// that handler back (only if the filter is still the one installed).
void InstallErrorFilter();
void RemoveErrorFilter();

// Call before destroying an X window of ours: from then on errors about
// it are dropped.
void WindowGoing(unsigned long xid);

// The decision itself: true for an error that the filter drops.
bool IsErrorAboutGoneWindow(int errorCode, unsigned long resourceId);

// Also dropped: a request that only asks about a window (its tree,
// geometry, attributes, properties, coordinates) naming one that no longer
// exists, whoever made it. The display library asks about windows of other
// clients, such as the frame a window manager puts around ours, and those
// may go at any moment, as when the window manager exits; the asker is
// told the request failed, and nothing was changed that could be lost.
bool IsQueryOfAVanishedWindow(int errorCode, int requestCode);

}  // namespace vpm::display::x11
