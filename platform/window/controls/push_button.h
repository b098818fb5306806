// The push button (WC_BUTTON, BS_PUSHBUTTON). A click (press and release
// of mouse button 1 inside it), Space or Enter while it has the focus, or
// BM_CLICK posts WM_COMMAND (id, (CMDSRC_PUSHBUTTON, mouse)) to its owner
// (its parent when it has none); BS_SYSCOMMAND posts WM_SYSCOMMAND and
// BS_HELP WM_HELP instead. It looks pressed while the mouse holds it down
// over it (or after BM_SETHILITE TRUE) and shows a dotted focus mark.
// Other button kinds (check boxes, radio buttons) are drawn and behave as
// push buttons.
#pragma once

#include "platform/win.h"

namespace vpm {

MRESULT PushButtonWndProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

}  // namespace vpm
