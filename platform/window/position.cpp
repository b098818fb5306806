// Place, size, visibility and enabling of windows.
#include <algorithm>

#include "platform/window/geometry.h"
#include "platform/window/host.h"
#include "platform/window/messages.h"
#include "platform/window/window_table.h"
#include "platform/window/wm.h"
#include "platform/window/wm_internal.h"

namespace vpm {

namespace {

// Top-level windows, front-most first. It holds handles, not records, so entries can go stale;
// pruneTopOrder drops them before the order is used.
std::vector<HWND>& topOrder() {
    static std::vector<HWND> order;
    return order;
}

void pruneTopOrder() {
    auto& o = topOrder();
    o.erase(std::remove_if(o.begin(), o.end(),
                           [](HWND h) {
                               Window* w = FindWindow(h);
                               return !w || w->parent != HWND_DESKTOP;
                           }),
            o.end());
}

// The parent's area that a child covered (in the parent's coordinates)
// must be painted again when the child moves away or hides.
void exposeInParent(Window& w) {
    // Works from the rectangle still stored in w, so callers must run it before they change the
    // position, size or visible flag. Passing true also repaints the siblings that lay under the
    // window.
    if (w.parent == HWND_DESKTOP || w.parent == HWND_OBJECT || w.cx == 0 || w.cy == 0) return;
    RECTL r{w.x, w.y, w.x + w.cx, w.y + w.cy};
    InvalidateArea(w.parent, &r, true);
}

}  // namespace

// Returns a copy, so callers can walk it while windows are created, destroyed or reordered; a
// handle in it may then no longer have a record.
std::vector<HWND> TopLevelWindows() {
    pruneTopOrder();
    // Windows made before they were ever ordered go to the back.
    for (HWND h : AllWindows()) {
        Window* w = FindWindow(h);
        if (w && w->parent == HWND_DESKTOP && std::find(topOrder().begin(), topOrder().end(), h) == topOrder().end())
            topOrder().push_back(h);
    }
    return topOrder();
}

void BringToFront(HWND topLevel) {
    pruneTopOrder();
    auto& o = topOrder();
    o.erase(std::remove(o.begin(), o.end(), topLevel), o.end());
    o.push_back(topLevel);
    // The window was appended last; rotating by one brings it to the front and keeps the others in
    // order: A B C becomes C A B.
    std::rotate(o.begin(), o.end() - 1, o.end());
}

// Stores the new place first and then tells the driver, the DCs and the window itself, so the
// WM_SIZE and WM_MOVE handlers already see the new values. With fromHost set the driver is not
// told, which keeps a change that came from the host from being sent back to it. Nothing happens,
// not even a message, when place and size stay the same.
void MoveWindowTo(HWND hwnd, int x, int y, int cx, int cy, bool fromHost) {
    Window* w = FindWindow(hwnd);
    if (!w) return;
    cx = std::max(cx, 0);
    cy = std::max(cy, 0);
    bool sized = cx != w->cx || cy != w->cy;
    bool moved = x != w->x || y != w->y;
    if (!sized && !moved) return;
    int oldCx = w->cx, oldCy = w->cy;
    bool topLevel = w->parent == HWND_DESKTOP;
    // Has to come before the new values are stored, because the area to repaint in the parent is
    // the one the child is leaving.
    if (!topLevel && IsShowing(hwnd)) exposeInParent(*w);
    w->x = x;
    w->y = y;
    w->cx = cx;
    w->cy = cy;
    if (topLevel && w->host) {
        if (!fromHost) {
            int sw = 0, sh = 0;
            wm::Driver().screenSize(&sw, &sh);
            // Window y runs upward from the bottom edge, while the driver is given the distance
            // from the screen's top to the window's top. On a screen 600 high, y 100 and cy 200
            // give 600 - 300 = 300.
            wm::Driver().setHostRect(w->host->id, x, sh - (y + cy), cx, cy);
        }
        // Done before WM_SIZE is sent, so a handler that draws finds the surface already resized.
        if (sized) ResizeHostSurface(hwnd);
    }
    UpdateDCTargets(hwnd);
    if (sized) {
        WinSendMsg(hwnd, WM_SIZE, MPFROM2SHORT(oldCx, oldCy), MPFROM2SHORT(cx, cy));
        // The handler may have destroyed the window, which would leave w dangling; the same holds
        // after WM_MOVE.
        w = FindWindow(hwnd);
        if (!w) return;
    }
    if (moved && (w->classStyle & CS_MOVENOTIFY)) {
        WinSendMsg(hwnd, WM_MOVE, 0, 0);
        w = FindWindow(hwnd);
        if (!w) return;
    }
    // A child's pels do not move with it, so it paints again wherever it
    // now is; a top-level window paints again when its size changed.
    if (!topLevel || sized) InvalidateArea(hwnd, nullptr, true);
    UpdateDCTargets(hwnd);
}

void SetWindowVisible(HWND hwnd, bool visible) {
    Window* w = FindWindow(hwnd);
    if (!w) return;
    bool was = (w->style & WS_VISIBLE) != 0;
    if (was == visible) return;
    // Needs the old state: once WS_VISIBLE is cleared, IsShowing would be false and the parent's
    // area would never be repainted.
    if (!visible && IsShowing(hwnd)) exposeInParent(*w);
    if (visible)
        w->style |= WS_VISIBLE;
    else
        w->style &= ~WS_VISIBLE;
    if (w->parent == HWND_DESKTOP && w->host) {
        // A minimized window can carry WS_VISIBLE while its host stays hidden. Here only the style
        // changes then; SetMinimized updates shown when the window is restored.
        bool show = visible && !w->minimized;
        if (show != w->host->shown) {
            w->host->shown = show;
            wm::Driver().showHost(w->host->id, show);
            if (show)
                BringToFront(hwnd);
            else
                ActivateFocusHost();
        }
    }
    UpdateDCTargets(hwnd);
    WinSendMsg(hwnd, WM_SHOW, visible ? TRUE : FALSE, 0);
    if (visible) {
        InvalidateArea(hwnd, nullptr, true);
    } else if (HWND cap = CaptureWindow(); cap && IsSelfOrDescendant(hwnd, cap)) {
        // The holder is told while it still has the capture. The capture is then released whatever
        // the handler did, so a hidden window cannot go on receiving the mouse through it.
        WinSendMsg(cap, WM_CANCELMODE, 0, 0);
        WinSetCapture(HWND_DESKTOP, 0);
    }
}

// Applies to top-level windows only, and WS_VISIBLE is not touched, so restoring knows whether the
// window was meant to be seen. With fromHost set the driver is not asked to repeat the change.
void SetMinimized(HWND hwnd, bool minimized, bool fromHost) {
    Window* w = FindWindow(hwnd);
    if (!w || w->parent != HWND_DESKTOP || w->minimized == minimized) return;
    w->minimized = minimized;
    if (w->host) {
        if (!fromHost) {
            if (minimized)
                wm::Driver().minimizeHost(w->host->id);
            else
                wm::Driver().restoreHost(w->host->id);
        }
        w->host->shown = (w->style & WS_VISIBLE) && !minimized;
    }
    UpdateDCTargets(hwnd);
    if (!minimized) {
        // Restored: paint it all again from what the program holds.
        InvalidateArea(hwnd, nullptr, true);
        if (w->host) ForcePresent(hwnd, w->host->surface ? PelRect{0, 0, w->cx, w->cy} : PelRect{});
    } else if (HWND cap = CaptureWindow(); cap && TopLevelOf(cap) == hwnd) {
        WinSendMsg(cap, WM_CANCELMODE, 0, 0);
        WinSetCapture(HWND_DESKTOP, 0);
    }
}

}  // namespace vpm

using namespace vpm;

// The steps run in a fixed order: minimize, restore, place, z-order, show, hide, activate. Where
// opposite flags are given together the later step wins, so SWP_SHOW with SWP_HIDE ends hidden.
// Each step can send messages whose handlers destroy the window, hence the repeated lookups.
BOOL WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, SHORT x, SHORT y, SHORT cx, SHORT cy, USHORT fs) {
    if (!wm::OnMainThread()) return FALSE;
    Window* w = FindWindow(hwnd);
    if (!w) return FALSE;
    if (fs & SWP_MINIMIZE) SetMinimized(hwnd, true, false);
    if (fs & SWP_RESTORE) SetMinimized(hwnd, false, false);
    if (!(w = FindWindow(hwnd))) return FALSE;
    if (fs & (SWP_MOVE | SWP_SIZE)) {
        // A part whose flag is missing keeps its current value, so SWP_MOVE alone never changes
        // the size.
        int nx = (fs & SWP_MOVE) ? x : w->x;
        int ny = (fs & SWP_MOVE) ? y : w->y;
        int ncx = (fs & SWP_SIZE) ? cx : w->cx;
        int ncy = (fs & SWP_SIZE) ? cy : w->cy;
        MoveWindowTo(hwnd, nx, ny, ncx, ncy, false);
        if (!(w = FindWindow(hwnd))) return FALSE;
    }
    if (fs & SWP_ZORDER) {
        if (w->parent == HWND_DESKTOP) {
            if (hwndInsertBehind == HWND_TOP) {
                BringToFront(hwnd);
                if (w->host && w->host->shown) wm::Driver().raiseHost(w->host->id);
            }
        } else if (Window* p = FindWindow(w->parent)) {
            auto& c = p->children;
            // Taken out first, because erasing invalidates iterators and the insert position must
            // be found in the shortened list. Moving C behind A in A B C gives A B, then A C B. A
            // handle that is neither a sibling nor HWND_BOTTOM puts the window in front.
            c.erase(std::remove(c.begin(), c.end(), hwnd), c.end());
            auto it = std::find(c.begin(), c.end(), hwndInsertBehind);
            if (hwndInsertBehind == HWND_BOTTOM)
                c.push_back(hwnd);
            else if (hwndInsertBehind != HWND_TOP && it != c.end())
                c.insert(it + 1, hwnd);
            else {
                c.push_back(hwnd);
                std::rotate(c.begin(), c.end() - 1, c.end());
            }
            InvalidateArea(hwnd, nullptr, true);
        }
    }
    if (fs & SWP_SHOW) SetWindowVisible(hwnd, true);
    // Each call looks the window up afresh, so a window destroyed by the WM_SHOW handler is simply
    // ignored here.
    if (fs & SWP_HIDE) SetWindowVisible(hwnd, false);
    if ((fs & SWP_ACTIVATE) && (w = FindWindow(hwnd)) && w->parent == HWND_DESKTOP) {
        BringToFront(hwnd);
        if (w->host && w->host->shown) wm::Driver().raiseHost(w->host->id);
    }
    return TRUE;
}

BOOL WinQueryWindowPos(HWND hwnd, PSWP pswp) {
    if (!wm::OnMainThread() || !pswp) return FALSE;
    Window* w = FindWindow(hwnd);
    if (!w) return FALSE;
    *pswp = SWP{};
    pswp->fs = w->minimized ? SWP_MINIMIZE : 0;
    if (w->style & WS_VISIBLE) pswp->fs |= SWP_SHOW;
    pswp->x = static_cast<SHORT>(w->x);
    pswp->y = static_cast<SHORT>(w->y);
    pswp->cx = static_cast<SHORT>(w->cx);
    pswp->cy = static_cast<SHORT>(w->cy);
    pswp->hwnd = hwnd;
    // Stands when the window is front-most among its siblings or its parent has no record.
    pswp->hwndInsertBehind = HWND_TOP;
    if (Window* p = FindWindow(w->parent)) {
        auto it = std::find(p->children.begin(), p->children.end(), hwnd);
        // The list is front to back, so the entry before this one is the sibling it lies behind.
        // The begin test keeps it - 1 inside the list.
        if (it != p->children.begin() && it != p->children.end()) pswp->hwndInsertBehind = *(it - 1);
    }
    return TRUE;
}

BOOL WinShowWindow(HWND hwnd, BOOL fShow) {
    if (!wm::OnMainThread() || !FindWindow(hwnd)) return FALSE;
    SetWindowVisible(hwnd, fShow != FALSE);
    return TRUE;
}

BOOL WinIsWindowVisible(HWND hwnd) { return wm::OnMainThread() && IsShowing(hwnd) ? TRUE : FALSE; }

BOOL WinEnableWindow(HWND hwnd, BOOL fEnable) {
    if (!wm::OnMainThread()) return FALSE;
    Window* w = FindWindow(hwnd);
    if (!w) return FALSE;
    bool enabled = !(w->style & WS_DISABLED);
    // fEnable is reduced to true or false first, so any nonzero value counts as enable. Without a
    // change no WM_ENABLE is sent.
    if (enabled == (fEnable != FALSE)) return TRUE;
    if (fEnable)
        w->style &= ~WS_DISABLED;
    else
        w->style |= WS_DISABLED;
    if (!fEnable) {
        // A disabled window gets no more input, so what it tracked ends.
        if (HWND cap = CaptureWindow(); cap && IsSelfOrDescendant(hwnd, cap)) {
            WinSendMsg(cap, WM_CANCELMODE, 0, 0);
            WinSetCapture(HWND_DESKTOP, 0);
        }
    }
    // The style already holds the new state when the handler runs. It may destroy the window, so
    // the record is looked up again before repainting.
    WinSendMsg(hwnd, WM_ENABLE, fEnable ? TRUE : FALSE, 0);
    // Controls look different when disabled; a frame looks the same.
    if ((w = FindWindow(hwnd)) && w->parent != HWND_DESKTOP) InvalidateArea(hwnd, nullptr, true);
    return TRUE;
}

// Looks at the window's own flag only; a disabled parent does not make its children report
// disabled.
BOOL WinIsWindowEnabled(HWND hwnd) {
    if (!wm::OnMainThread()) return FALSE;
    Window* w = FindWindow(hwnd);
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

// Gives the size with the origin at 0, 0, not the place in the parent; WinQueryWindowPos has that.
BOOL WinQueryWindowRect(HWND hwnd, PRECTL prcl) {
    if (!wm::OnMainThread() || !prcl) return FALSE;
    if (hwnd == HWND_DESKTOP) {
        int sw = 0, sh = 0;
        wm::Driver().screenSize(&sw, &sh);
        *prcl = RECTL{0, 0, sw, sh};
        return TRUE;
    }
    Window* w = FindWindow(hwnd);
    if (!w) return FALSE;
    *prcl = RECTL{0, 0, w->cx, w->cy};
    return TRUE;
}
