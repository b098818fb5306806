// The main window: the client window procedure, the two menu states and the
// picture surfaces behind the client area.
#pragma once

#include "platform/pm.h"

MRESULT CLIENTWNDPROC(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

// Menu states: running ("~Types" disabled, "~Run" enabled) and idle (the
// reverse); the idle state also raises the stop flag.
VOID SETRUNMENU(VOID);
VOID SETIDLEMENU(VOID);

// Picture surfaces: created at WM_CREATE, painted and sized with the
// client, released at WM_DESTROY.
VOID CREATEPICTURE(HWND hwnd);
VOID PAINTPICTURE(HWND hwnd);
VOID SIZEPICTURE(MPARAM mp2);
VOID RELEASEPICTURE(VOID);
