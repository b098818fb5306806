// The window manager's own state: the main thread (the one that created
// the message queue), its queue and the display driver it runs on.
#pragma once

#include "platform/drivers/display/display.h"
#include "platform/win.h"

namespace vpm::wm {

// True on the thread that owns the message queue.
bool OnMainThread();
// True while the main thread's queue exists.
bool Running();
// The display driver; only valid while Running().
display::DisplayDriver& Driver();

// Milliseconds since the window manager started (QMSG time).
ULONG Now();

}  // namespace vpm::wm
