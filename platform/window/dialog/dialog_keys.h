// The dialog keys: what a dialog does with a key none of its items used.
#pragma once

#include "platform/window/dialog/dialog_window.h"

namespace vpm {

// Tab / Shift+Tab (VK_TAB, VK_BACKTAB) move the focus through the
// WS_TABSTOP items in item order, wrapping; the arrow keys move it within
// the focused item's group (Left/Up back, Right/Down on); Esc sends the
// dialog WM_COMMAND DID_CANCEL; Enter presses the BS_DEFAULT push button
// if there is one. True when the key was one of these. (Alt+F4 comes as
// WM_SYSCOMMAND SC_CLOSE, which the frame turns into WM_CLOSE, which
// WinDefDlgProc turns into DID_CANCEL.)
bool HandleDialogKey(DialogRecord& dialog, MPARAM mp1, MPARAM mp2);

// Moves the focus into the dialog: to the item that had it last, else to
// the first tab stop.
void FocusDialog(DialogRecord& dialog);

}  // namespace vpm
