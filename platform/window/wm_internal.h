// Calls between the window manager's own files.
#pragma once

#include <vector>

#include "platform/drivers/display/display.h"
#include "platform/win.h"

namespace vpm {

// ---- creation (create_destroy.cpp) ----------------------------------------
struct CreateParams {
    HWND parent = 0;
    PCSZ className = nullptr;
    PCSZ text = nullptr;
    ULONG style = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    HWND owner = 0;
    HWND insertBehind = HWND_TOP;
    USHORT id = 0;
    PVOID createData = nullptr;
    // For a top-level window: how its host window looks; null for the
    // default (undecorated, at the window's place).
    const display::HostSpec* host = nullptr;
    // Called after WM_CREATE succeeded, before WM_SIZE and showing.
    void (*afterCreate)(HWND hwnd, void* context) = nullptr;
    void* context = nullptr;
};
HWND CreateWindowRecord(const CreateParams& p);

// ---- painting (paint.cpp) -------------------------------------------------
// rect in window coordinates, null for the whole window. With children, the
// parts of descendants under the rectangle become invalid too.
void InvalidateArea(HWND hwnd, const RECTL* rect, bool includeChildren);
void ValidateWindow(HWND hwnd);
// The next WM_PAINT to generate (a showing window with an invalid area,
// parents before children), if any passes the filter.
bool NextPaintMessage(HWND hwndFilter, QMSG* out);
bool AnyPaintPending();

// ---- window device contexts (window_dc.cpp) -------------------------------
// Recomputes where the device contexts of hwnd and its descendants draw.
void UpdateDCTargets(HWND hwnd);
// The window is going: its context draws nowhere from now on.
void CloseWindowDC(HWND hwnd);

// ---- focus and capture (focus.cpp) ----------------------------------------
// The window is being destroyed: focus and capture leave it (and its
// descendants) without messages to it.
void ForgetWindowInput(HWND hwnd);
HWND FocusWindow();
HWND CaptureWindow();
// A top-level window left the screen: the host of the window with the
// focus (or the front-most one) gets the desktop's keyboard focus, which
// would otherwise stay with a host that is gone.
void ActivateFocusHost();
// The window that last had the focus inside a top-level window, or 0.
HWND LastFocusIn(HWND topLevel);

// ---- position (position.cpp) ----------------------------------------------
// Moves and sizes a window (record coordinates), sending WM_SIZE / WM_MOVE
// and repainting as its class asks. fromHost: the host window already has
// this size (the user resized it), so the driver is not told.
void MoveWindowTo(HWND hwnd, int x, int y, int cx, int cy, bool fromHost);
// Shows or hides a window (and a top-level window's host).
void SetWindowVisible(HWND hwnd, bool visible);
// Minimises or restores a top-level window.
void SetMinimized(HWND hwnd, bool minimized, bool fromHost);

// ---- input (input.cpp) ----------------------------------------------------
// The next input message for the filter: translated from driver events,
// which are taken one at a time so each key goes to the window that has
// the focus when it is taken. Host changes are applied on the way.
bool NextInputMessage(HWND hwndFilter, USHORT first, USHORT last, bool remove, QMSG* out);
bool InputPending();
void ResetInputState();

// ---- frame (frame.cpp) ----------------------------------------------------
// Positions the frame's menu and client inside it.
void LayoutFrame(HWND frame);
// Height of a frame's action bar, 0 without one.
int ActionBarHeight();
// Tells the desktop how small the user may make a sizeable frame.
void SetFrameTrackingMinimum(HWND frame);

}  // namespace vpm

namespace vpm {
// Top-level windows, front first (position.cpp).
std::vector<HWND> TopLevelWindows();
void BringToFront(HWND topLevel);
}  // namespace vpm

namespace vpm {
// The showing window under a screen point (lower-left origin): the
// top-level window, or with deepest its deepest visible child there.
HWND WindowAtScreenPoint(LONG sx, LONG sy, bool deepest);
}  // namespace vpm
