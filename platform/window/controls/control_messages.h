// Messages between the dialog manager and the control windows.
#pragma once

#include "platform/win.h"

// Asks a window what kind of dialog item it is; the answer is DLGC_* bits.
// A window that does not answer (0) takes the focus like any other item.
#define WM_QUERYDLGCODE 0x003A

#define DLGC_ENTRYFIELD 0x0001
#define DLGC_BUTTON 0x0002
#define DLGC_PUSHBUTTON 0x0008
#define DLGC_DEFAULT 0x0010  // the button that Enter presses
#define DLGC_STATIC 0x0100   // never takes the focus
