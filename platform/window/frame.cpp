// The frame window class (WC_FRAME): the standard window's frame, with its
// action bar and client, and the dialog frame with its border.
#include <algorithm>

#include "platform/graphics/device.h"
#include "platform/graphics/text.h"
#include "platform/window/classes.h"
#include "platform/window/host.h"
#include "platform/window/menu/menu.h"
#include "platform/window/messages.h"
#include "platform/window/predefined.h"
#include "platform/window/window_table.h"
#include "platform/window/wm.h"
#include "platform/window/wm_internal.h"

namespace vpm {

namespace {

void paintDialogBorder(HWND hwnd) {
    RECTL invalid;
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &invalid);
    DeviceContext::Target t;
    if (hps && LookupPsTarget(hps, &t) && t.surface) {
        Surface& s = *t.surface;
        std::lock_guard lock(s.mutex());
        const PelRect& a = t.area;
        FillRect(s, a, VPM_DIALOG_BACKGROUND_RGB);
        // Outer dark line, then a band of mid grey: a plain raised border.
        static const uint32_t band[VPM_DIALOG_BORDER_WIDTH] = {0x00000000u, 0x00808080u, 0x00A8A8A8u};
        for (int i = 0; i < VPM_DIALOG_BORDER_WIDTH; i++) {
            PelRect r{a.x0 + i, a.y0 + i, a.x1 - i, a.y1 - i};
            if (r.empty()) break;
            FillRect(s, PelRect{r.x0, r.y0, r.x1, r.y0 + 1}, band[i]);
            FillRect(s, PelRect{r.x0, r.y1 - 1, r.x1, r.y1}, band[i]);
            FillRect(s, PelRect{r.x0, r.y0, r.x0 + 1, r.y1}, band[i]);
            FillRect(s, PelRect{r.x1 - 1, r.y0, r.x1, r.y1}, band[i]);
        }
        s.markDirty(a);
    }
    WinEndPaint(hps);
}

}  // namespace

int ActionBarHeight() { return text::SystemFont().lineHeight + 6; }

void LayoutFrame(HWND frame) {
    Window* f = FindWindow(frame);
    if (!f) return;
    HWND menu = WinWindowFromID(frame, FID_MENU);
    HWND client = WinWindowFromID(frame, FID_CLIENT);
    int barHeight = 0;
    if (menu && (FindWindow(menu)->style & WS_VISIBLE)) barHeight = std::min(ActionBarHeight(), f->cy);
    int cx = f->cx, cy = f->cy;
    if (menu) MoveWindowTo(menu, 0, cy - barHeight, cx, barHeight, false);
    if (client) MoveWindowTo(client, 0, 0, cx, std::max(cy - barHeight, 0), false);
}

void SetFrameTrackingMinimum(HWND frame) {
    HWND menu = WinWindowFromID(frame, FID_MENU);
    const bool bar = menu && (FindWindow(menu)->style & WS_VISIBLE);
    // The whole action bar and a client of at least one row, as a
    // desktop's own windows stop at their title and menu.
    SetHostMinimumSize(frame, bar ? std::max(MenuBarWidth(menu), 1) : 1, (bar ? ActionBarHeight() : 0) + 1);
}

MRESULT FrameWndProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    Window* w = FindWindow(hwnd);
    if (!w) return 0;
    switch (msg) {
    case WM_SIZE:
    case WM_FORMATFRAME:
        LayoutFrame(hwnd);
        return 0;

    case WM_PAINT:
        if (w->style & FS_DLGBORDER) {
            paintDialogBorder(hwnd);
            return 0;
        }
        break;

    case WM_SETFOCUS:
        // A frame passes the focus on to its client.
        if (mp2) {
            HWND client = WinWindowFromID(hwnd, FID_CLIENT);
            if (client) WinSetFocus(HWND_DESKTOP, client);
        }
        return 0;

    case WM_SYSCOMMAND:
        if (SHORT1FROMMP(mp1) == SC_CLOSE) {
            // The client decides what closing means; without one the frame.
            HWND client = WinWindowFromID(hwnd, FID_CLIENT);
            WinPostMsg(client ? client : hwnd, WM_CLOSE, 0, 0);
            return 0;
        }
        break;

    case WM_CHAR:
        // Keys stop at a top-level frame instead of wandering into the
        // window that owns it.
        if (w->parent == HWND_DESKTOP) return FALSE;
        break;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

void RegisterPredefinedClasses() {
    RegisterWindowClass(WC_FRAME, FrameWndProc, 0, 0);
    RegisterWindowClass(WC_MENU, MenuWndProc, 0, 0);
}

}  // namespace vpm
