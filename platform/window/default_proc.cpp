// Default processing of messages a window procedure does not handle.
#include "platform/window/window_table.h"
#include "platform/window/wm.h"
#include "platform/window/wm_internal.h"

using namespace vpm;

MRESULT WinDefWindowProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    if (!wm::OnMainThread()) return 0;
    Window* w = FindWindow(hwnd);
    if (!w) return 0;
    switch (msg) {
    case WM_CLOSE:
        WinPostMsg(NULLHANDLE, WM_QUIT, 0, 0);
        return 0;

    case WM_CHAR: {
        // Keys a window does not want go up to its owner, else its parent:
        // this is how a control's dialog keys reach the dialog.
        HWND next = w->owner;
        if (!FindWindow(next)) next = (w->parent != HWND_DESKTOP && w->parent != HWND_OBJECT) ? w->parent : 0;
        if (!next) return FALSE;
        return WinSendMsg(next, WM_CHAR, mp1, mp2);
    }

    case WM_SYSCOMMAND: {
        HWND top = TopLevelOf(hwnd);
        switch (SHORT1FROMMP(mp1)) {
        case SC_CLOSE:
            WinPostMsg(top ? top : hwnd, WM_CLOSE, 0, 0);
            return 0;
        case SC_MINIMIZE:
            if (top) SetMinimized(top, true, false);
            return 0;
        case SC_RESTORE:
            if (top) SetMinimized(top, false, false);
            return 0;
        }
        return 0;
    }

    case WM_PAINT: {
        // Validates without drawing.
        HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
        WinEndPaint(hps);
        return 0;
    }
    }
    return 0;
}
