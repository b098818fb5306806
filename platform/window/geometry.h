// Where windows are: in their parent (the record, y upward), in their
// top-level window's surface (y downward) and on the screen.
#pragma once

#include "platform/graphics/surface.h"
#include "platform/win.h"

namespace vpm {

// Offset of the window's lower-left corner from its top-level window's
// lower-left corner (0, 0 for the top-level window itself).
bool OffsetInTopLevel(HWND hwnd, int* x, int* y);
// The window's area in its top-level surface, y downward, clipped to every
// ancestor. Empty for object windows and unknown handles.
PelRect SurfaceArea(HWND hwnd);
// True when the window and all its ancestors are visible (WS_VISIBLE) and
// its top-level window is not minimised.
bool IsShowing(HWND hwnd);
// Disabled itself or through an ancestor.
bool IsInputDisabled(HWND hwnd);

// Window coordinates (y upward) of a pel of the top-level surface.
void SurfaceToWindow(HWND hwnd, int sx, int sy, LONG* x, LONG* y);
// Screen coordinates (lower-left origin) of a window's point.
bool WindowToScreen(HWND hwnd, LONG x, LONG y, LONG* sx, LONG* sy);
bool ScreenToWindow(HWND hwnd, LONG sx, LONG sy, LONG* x, LONG* y);

}  // namespace vpm
