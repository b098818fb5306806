// The static control (WC_STATIC): a label that never takes the focus.
// SS_TEXT draws the window text in the system font with the DT_* bits of
// the style (DT_LEFT/CENTER/RIGHT, DT_TOP/VCENTER/BOTTOM, DT_WORDBREAK,
// DT_MNEMONIC, DT_HALFTONE). SS_GROUPBOX draws an outline with the text at
// its top, SS_FGNDRECT / SS_HALFTONERECT / SS_BKGNDRECT fill the window,
// and SS_ICON draws a system icon named by the window text: "!" the
// exclamation mark, "?" the question mark, "i" the information sign, "X"
// the stop sign (anything else: the exclamation mark).
#pragma once

#include "platform/win.h"

namespace vpm {

MRESULT StaticTextWndProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

}  // namespace vpm
