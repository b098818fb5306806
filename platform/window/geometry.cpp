/*
 * Converts between window, surface and screen coordinates and answers whether a window shows or
 * takes input, by walking up the parent links in the window table. Window positions count up from
 * the parent's lower-left corner, surface rows down from the top.
 */
#include "platform/window/geometry.h"

#include <algorithm>

#include "platform/window/window_table.h"
#include "platform/window/wm.h"

namespace vpm {

// Sums positions below the top-level window, whose own position is left out: an item at (10,5) in
// a child at (20,30) gives (30,35). On failure the outputs stay untouched.
bool OffsetInTopLevel(HWND hwnd, int* x, int* y) {
    int ox = 0, oy = 0;
    Window* w = FindWindow(hwnd);
    if (!w) return false;
    while (w && w->parent != HWND_DESKTOP) {
        if (w->parent == HWND_OBJECT) return false;
        ox += w->x;
        oy += w->y;
        w = FindWindow(w->parent);
    }
    if (!w) return false;
    *x = ox;
    *y = oy;
    return true;
}

PelRect SurfaceArea(HWND hwnd) {
    Window* top = FindWindow(TopLevelOf(hwnd));
    Window* w = FindWindow(hwnd);
    if (!top || !w) return PelRect{};
    // Walk up, intersecting with every ancestor's rectangle, all expressed
    // as offsets from the top-level window's lower-left corner (y upward).
    int ox, oy;
    if (!OffsetInTopLevel(hwnd, &ox, &oy)) return PelRect{};
    long x0 = ox, y0 = oy, x1 = static_cast<long>(ox) + w->cx, y1 = static_cast<long>(oy) + w->cy;
    for (Window* a = FindWindow(w->parent); a; a = FindWindow(a->parent)) {
        int ax, ay;
        if (!OffsetInTopLevel(a->hwnd, &ax, &ay)) break;
        x0 = std::max<long>(x0, ax);
        y0 = std::max<long>(y0, ay);
        x1 = std::min<long>(x1, static_cast<long>(ax) + a->cx);
        y1 = std::min<long>(y1, static_cast<long>(ay) + a->cy);
    }
    if (x1 <= x0 || y1 <= y0) return PelRect{};
    // Flips the edges: with height 200, y 35 to 55 becomes rows 145 to 165.
    long h = top->cy;
    return PelRect{static_cast<int>(x0), static_cast<int>(h - y1), static_cast<int>(x1), static_cast<int>(h - y0)};
}

// Minimizing counts only at the top-level window; hiding counts at every level.
bool IsShowing(HWND hwnd) {
    Window* w = FindWindow(hwnd);
    if (!w) return false;
    for (; w; w = FindWindow(w->parent)) {
        if (!(w->style & WS_VISIBLE)) return false;
        if (w->parent == HWND_DESKTOP) return !w->minimized;
        if (w->parent == HWND_OBJECT) return false;
    }
    return false;
}

bool IsInputDisabled(HWND hwnd) {
    for (Window* w = FindWindow(hwnd); w; w = FindWindow(w->parent))
        if (w->style & WS_DISABLED) return true;
    return false;
}

// The 1 is subtracted because pels are converted here, not edges: with height 200, row 0 is y 199.
void SurfaceToWindow(HWND hwnd, int sx, int sy, LONG* x, LONG* y) {
    Window* top = FindWindow(TopLevelOf(hwnd));
    int ox = 0, oy = 0;
    OffsetInTopLevel(hwnd, &ox, &oy);
    long topH = top ? top->cy : 0;
    *x = sx - ox;
    *y = static_cast<LONG>(topH - 1 - sy - oy);
}

bool WindowToScreen(HWND hwnd, LONG x, LONG y, LONG* sx, LONG* sy) {
    if (hwnd == HWND_DESKTOP) {
        *sx = x;
        *sy = y;
        return true;
    }
    Window* top = FindWindow(TopLevelOf(hwnd));
    int ox, oy;
    if (!top || !OffsetInTopLevel(hwnd, &ox, &oy)) return false;
    *sx = x + ox + top->x;
    *sy = y + oy + top->y;
    return true;
}

// Maps the window's origin to the screen and subtracts it, so it stays the inverse of
// WindowToScreen.
bool ScreenToWindow(HWND hwnd, LONG sx, LONG sy, LONG* x, LONG* y) {
    LONG zx, zy;
    if (!WindowToScreen(hwnd, 0, 0, &zx, &zy)) return false;
    *x = sx - zx;
    *y = sy - zy;
    return true;
}

}  // namespace vpm
