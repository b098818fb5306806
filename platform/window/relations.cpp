// Relations between windows, ids, window words and coordinate mapping.
#include <algorithm>
#include <cstring>

#include "platform/window/geometry.h"
#include "platform/window/window_table.h"
#include "platform/window/wm.h"
#include "platform/window/wm_internal.h"

namespace vpm {
namespace {

// The left and bottom edges are inside, the right and top edges outside: a window 10 wide holds x
// 0 to 9. Two windows side by side therefore never both claim a point.
bool containsPoint(const Window& w, LONG x, LONG y) { return x >= 0 && y >= 0 && x < w.cx && y < w.cy; }

// The child of hwnd under (x, y) (hwnd's coordinates), deepest when asked,
// front-most first; hwnd itself when no child is there.
HWND childAt(HWND hwnd, LONG x, LONG y, bool deepest) {
    Window* w = FindWindow(hwnd);
    if (!w) return 0;
    for (HWND c : w->children) {
        Window* cw = FindWindow(c);
        if (!cw || !(cw->style & WS_VISIBLE)) continue;
        // Into the child's coordinates: x 50 over a child at x 30 is 20 inside it.
        LONG cx = x - cw->x, cy = y - cw->y;
        // The first visible child hit settles it, and siblings behind it are not tried. Since the
        // search only goes down from a window that holds the point, the part of a child outside
        // its parent is never hit. Disabled children are found too.
        if (containsPoint(*cw, cx, cy)) return deepest ? childAt(c, cx, cy, true) : c;
    }
    return hwnd;
}

}  // namespace

HWND WindowAtScreenPoint(LONG sx, LONG sy, bool deepest) {
    for (HWND top : TopLevelWindows()) {
        if (!IsShowing(top)) continue;
        Window* t = FindWindow(top);
        LONG x = sx - t->x, y = sy - t->y;
        if (containsPoint(*t, x, y)) return deepest ? childAt(top, x, y, true) : top;
    }
    return 0;
}

}  // namespace vpm

using namespace vpm;

HWND WinQueryWindow(HWND hwnd, SHORT cmd, BOOL) {
    if (!wm::OnMainThread()) return 0;
    Window* w = FindWindow(hwnd);
    if (!w) return 0;
    // Null when the parent has no record; only QW_NEXT and QW_PREV need it, and they answer 0
    // then.
    Window* p = FindWindow(w->parent);
    switch (cmd) {
    case QW_PARENT:
        return w->parent;
    case QW_OWNER:
    case QW_FRAMEOWNER:
        // The stored owner handle can outlive the owner, so it is given out only while that window
        // still exists.
        return FindWindow(w->owner) ? w->owner : 0;
    case QW_TOP:
        return w->children.empty() ? 0 : w->children.front();
    case QW_BOTTOM:
        return w->children.empty() ? 0 : w->children.back();
    case QW_NEXT:
    case QW_PREV: {
        if (!p) return 0;
        auto it = std::find(p->children.begin(), p->children.end(), hwnd);
        if (it == p->children.end()) return 0;
        // Next means one step toward the back, as the list starts with the front-most child; the
        // last one has no next.
        if (cmd == QW_NEXT) return it + 1 == p->children.end() ? 0 : *(it + 1);
        return it == p->children.begin() ? 0 : *(it - 1);
    }
    }
    return 0;
}

// Searches direct children only, front to back, so of several with the same id the front-most is
// returned.
HWND WinWindowFromID(HWND hwndParent, USHORT id) {
    if (!wm::OnMainThread()) return 0;
    if (hwndParent == HWND_DESKTOP) {
        for (HWND top : TopLevelWindows())
            if (Window* t = FindWindow(top); t && t->id == id) return top;
        return 0;
    }
    Window* p = FindWindow(hwndParent);
    if (!p) return 0;
    for (HWND c : p->children)
        if (Window* cw = FindWindow(c); cw && cw->id == id) return c;
    return 0;
}

USHORT WinQueryWindowUShort(HWND hwnd, SHORT index) {
    if (!wm::OnMainThread()) return 0;
    Window* w = FindWindow(hwnd);
    if (!w) return 0;
    if (index == QWS_ID) return w->id;
    // index is a byte offset, and the whole value must fit: with 8 bytes of window data, 6 is the
    // last index accepted. QWS_ID is handled before this test, which turns down negative indexes.
    if (index < 0 || static_cast<size_t>(index) + sizeof(USHORT) > w->windowData.size()) return 0;
    USHORT v;
    // Copied bytewise because the offset need not be aligned for the type.
    std::memcpy(&v, w->windowData.data() + index, sizeof v);
    return v;
}

ULONG WinQueryWindowULong(HWND hwnd, SHORT index) {
    if (!wm::OnMainThread()) return 0;
    Window* w = FindWindow(hwnd);
    if (!w) return 0;
    if (index == QWL_STYLE) return w->style;
    if (index < 0 || static_cast<size_t>(index) + sizeof(ULONG) > w->windowData.size()) return 0;
    ULONG v;
    std::memcpy(&v, w->windowData.data() + index, sizeof v);
    return v;
}

BOOL WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL prgptl, SHORT cwpt) {
    if (!wm::OnMainThread() || cwpt < 0 || (cwpt > 0 && !prgptl)) return FALSE;
    LONG fx, fy, tx, ty;
    // Both origins are found before any point is touched, so a failed call leaves the array
    // unchanged. A window's origin on the screen is all that matters: from x 100 to x 30, a point
    // at 5 becomes 75.
    if (!WindowToScreen(hwndFrom, 0, 0, &fx, &fy) || !WindowToScreen(hwndTo, 0, 0, &tx, &ty)) return FALSE;
    for (SHORT i = 0; i < cwpt; i++) {
        prgptl[i].x += fx - tx;
        prgptl[i].y += fy - ty;
    }
    return TRUE;
}

HWND WinWindowFromPoint(HWND hwnd, PPOINTL pptl, BOOL fChildren, BOOL) {
    if (!wm::OnMainThread() || !pptl) return 0;
    if (hwnd == HWND_DESKTOP) return WindowAtScreenPoint(pptl->x, pptl->y, fChildren != FALSE);
    // Here the point is in hwnd's own coordinates, in the desktop case above in screen
    // coordinates. A point over no child gives hwnd itself, a point outside gives 0.
    Window* w = FindWindow(hwnd);
    if (!w || !containsPoint(*w, pptl->x, pptl->y)) return 0;
    return childAt(hwnd, pptl->x, pptl->y, fChildren != FALSE);
}

PFNWP WinSubclassWindow(HWND hwnd, PFNWP pfnwp) {
    if (!wm::OnMainThread() || !pfnwp) return nullptr;
    Window* w = FindWindow(hwnd);
    if (!w) return nullptr;
    // Handed back so the new procedure can pass messages on to the old one, or the caller can put
    // it back later.
    PFNWP old = w->proc;
    w->proc = pfnwp;
    return old;
}
