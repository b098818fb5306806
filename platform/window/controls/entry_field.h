// The entry field (WC_ENTRYFIELD): one line of code page 850 text.
//
// - Typing inserts at the caret or replaces the selection; the text limit
//   (EM_SETTEXTLIMIT, 32 at first) stops typing and pasting, with a beep.
//   A text set with WinSetWindowText is kept whole even when it is longer
//   than the limit, and read back whole.
// - Left/Right, Home/End move the caret, with Shift they select; dragging
//   with mouse button 1 selects; a double click selects everything.
// - Backspace/Delete delete; Ctrl+X / Shift+Del cut, Ctrl+C / Ctrl+Ins
//   copy, Ctrl+V / Shift+Ins paste (the clipboard holds UTF-8; a paste
//   whose first line has a character code page 850 lacks is refused with
//   a beep), Ctrl+A selects everything.
// - Taking the focus from the keyboard selects the whole text, so typing
//   replaces it; a click instead puts the caret where it lands.
// - The caret is steady (no blinking, so an idle program does no work).
//   The view scrolls sideways to keep the caret in sight.
// - ES_MARGIN: the window grows by kEntryFieldMargin on every side when
//   it is created, and a sunken border fills that margin, so the text has
//   all of the size asked for. ES_READONLY: no edits.
// - Keys it does not use (Tab, Up/Down, Enter, Esc ...) go to its owner.
// - EM_SETTEXTLIMIT, EM_QUERYSEL / EM_SETSEL ((first, end) positions),
//   EM_QUERYCHANGED, EM_CUT, EM_COPY,
//   EM_PASTE, EM_CLEAR. EM_QUERYCHANGED tells whether the text changed
//   (by the user or by WinSetWindowText) since it was last asked.
#pragma once

#include "platform/win.h"

namespace vpm {

constexpr int kEntryFieldMargin = 3;

MRESULT EntryFieldWndProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

}  // namespace vpm
