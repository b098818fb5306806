// The window manager's own classes and its per-queue state.
#pragma once

#include "platform/win.h"

namespace vpm {

// WC_FRAME and WC_MENU.
void RegisterPredefinedClasses();
// Focus, capture and the like go back to their start values.
void ResetWindowManagerState();

MRESULT FrameWndProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
MRESULT MenuWndProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

}  // namespace vpm
