// Invalid areas, WM_PAINT generation and the paint calls.
#include <algorithm>
#include <set>

#include "platform/gpi.h"
#include "platform/window/geometry.h"
#include "platform/window/window_table.h"
#include "platform/window/wm.h"
#include "platform/window/wm_internal.h"

namespace vpm {

namespace {

// Presentation spaces WinBeginPaint made for a window and WinEndPaint
// destroys.
std::set<HPS>& temporaryPS() {
    static std::set<HPS> s;
    return s;
}

// A rectangle wholly outside comes back inverted, not as zeros: xLeft 120, xRight 150 in a window
// 100 wide gives 120 to 100. emptyRect counts that as empty.
RECTL clipToWindow(const Window& w, const RECTL& r) {
    return RECTL{std::max<LONG>(r.xLeft, 0), std::max<LONG>(r.yBottom, 0), std::min<LONG>(r.xRight, w.cx),
                 std::min<LONG>(r.yTop, w.cy)};
}

bool emptyRect(const RECTL& r) { return r.xRight <= r.xLeft || r.yTop <= r.yBottom; }

// Keeps one bounding rectangle, not a list: 0,0-10,10 joined with 50,50-60,60 becomes 0,0-60,60,
// so the pels between are painted too. While invalid is false the stored rectangle is stale, which
// is why the first area replaces it instead of joining it.
void addInvalid(Window& w, const RECTL& r) {
    if (!w.invalid) {
        w.invalidRect = r;
        w.invalid = true;
        return;
    }
    w.invalidRect.xLeft = std::min(w.invalidRect.xLeft, r.xLeft);
    w.invalidRect.yBottom = std::min(w.invalidRect.yBottom, r.yBottom);
    w.invalidRect.xRight = std::max(w.invalidRect.xRight, r.xRight);
    w.invalidRect.yTop = std::max(w.invalidRect.yTop, r.yTop);
}

// Depth first, parents before children, back to front among siblings:
// the order in which painting leaves the front-most pels on top.
bool findPaint(HWND hwnd, HWND hwndFilter, HWND* found) {
    Window* w = FindWindow(hwnd);
    if (!w || !IsShowing(hwnd)) return false;
    if (w->invalid) {
        // The window may have shrunk since the area was recorded, so it is clipped again here. If
        // nothing is left the window is validated on the spot and the search goes on to its
        // children.
        RECTL r = clipToWindow(*w, w->invalidRect);
        if (emptyRect(r)) {
            w->invalid = false;
        } else if (hwndFilter == 0 || IsSelfOrDescendant(hwndFilter, hwnd)) {
            *found = hwnd;
            return true;
        }
    }
    // children is ordered front-most first, so the reverse walk starts at the back.
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it)
        if (findPaint(*it, hwndFilter, found)) return true;
    return false;
}

bool findAnyPaint(HWND hwndFilter, HWND* found) {
    for (HWND hwnd : AllWindows()) {
        Window* w = FindWindow(hwnd);
        if (w && w->parent == HWND_DESKTOP && findPaint(hwnd, hwndFilter, found)) return true;
    }
    return false;
}

void updateTree(HWND hwnd) {
    Window* w = FindWindow(hwnd);
    if (!w || !IsShowing(hwnd)) return;
    if (w->invalid) {
        QMSG m{};
        m.hwnd = hwnd;
        m.msg = WM_PAINT;
        WinDispatchMsg(0, &m);
    }
    // Handling WM_PAINT can destroy this window or change its children. So the record is looked up
    // again and the walk uses a copy of the list; a child destroyed meanwhile is skipped by the
    // lookup in its own call.
    w = FindWindow(hwnd);
    if (!w) return;
    std::vector<HWND> children = w->children;
    for (auto it = children.rbegin(); it != children.rend(); ++it) updateTree(*it);
}

}  // namespace

void InvalidateArea(HWND hwnd, const RECTL* rect, bool includeChildren) {
    Window* w = FindWindow(hwnd);
    if (!w) return;
    RECTL r = rect ? clipToWindow(*w, *rect) : RECTL{0, 0, w->cx, w->cy};
    if (emptyRect(r)) return;
    addInvalid(*w, r);
    // A parent paints over its children unless it clips them, so they
    // must paint again after it.
    if (!includeChildren && (w->style & WS_CLIPCHILDREN)) return;
    for (HWND child : w->children) {
        Window* c = FindWindow(child);
        if (!c) continue;
        // Shifts the area into the child's coordinates: 10 to 50 with the child at x 30 becomes
        // -20 to 20, and the call below clips it to start at 0. A child the area misses ends up
        // empty there and stays as it was.
        RECTL cr{r.xLeft - c->x, r.yBottom - c->y, r.xRight - c->x, r.yTop - c->y};
        InvalidateArea(child, &cr, true);
    }
}

void ValidateWindow(HWND hwnd) {
    if (Window* w = FindWindow(hwnd)) w->invalid = false;
}

// WM_PAINT is made on demand from the invalid flags, not stored in a queue. The flag is left set
// here, so the same window is reported again until something validates it.
bool NextPaintMessage(HWND hwndFilter, QMSG* out) {
    HWND found = 0;
    if (!findAnyPaint(hwndFilter, &found)) return false;
    *out = QMSG{};
    out->hwnd = found;
    out->msg = WM_PAINT;
    out->time = wm::Now();
    return true;
}

bool AnyPaintPending() {
    HWND found = 0;
    return findAnyPaint(0, &found);
}

}  // namespace vpm

using namespace vpm;

BOOL WinInvalidateRect(HWND hwnd, PRECTL prcl, BOOL fIncludeChildren) {
    if (!wm::OnMainThread()) return FALSE;
    if (hwnd == HWND_DESKTOP || hwnd == NULLHANDLE) {
        // The whole screen: every top-level window.
        for (HWND top : AllWindows())
            if (Window* w = FindWindow(top); w && w->parent == HWND_DESKTOP) InvalidateArea(top, nullptr, true);
        return TRUE;
    }
    if (!FindWindow(hwnd)) return FALSE;
    InvalidateArea(hwnd, prcl, fIncludeChildren != FALSE);
    return TRUE;
}

BOOL WinUpdateWindow(HWND hwnd) {
    if (!wm::OnMainThread() || !FindWindow(hwnd)) return FALSE;
    updateTree(hwnd);
    return TRUE;
}

HPS WinBeginPaint(HWND hwnd, HPS hps, PRECTL prclPaint) {
    if (!wm::OnMainThread()) return NULLHANDLE;
    Window* w = FindWindow(hwnd);
    if (!w) return NULLHANDLE;
    // Must be read before the flag is cleared below. A window with nothing invalid gets an empty
    // area but can still be painted.
    RECTL area = w->invalid ? clipToWindow(*w, w->invalidRect) : RECTL{0, 0, 0, 0};
    if (prclPaint) *prclPaint = area;
    // Cleared at the start of painting, not in WinEndPaint, so an area invalidated while the
    // program paints survives for the next WM_PAINT.
    w->invalid = false;
    w->paintedSinceDispatch = true;
    // The caller's own presentation space is not recorded, so WinEndPaint leaves it alone.
    if (hps != NULLHANDLE) return hps;
    HDC hdc = WinOpenWindowDC(hwnd);
    if (!hdc) return NULLHANDLE;
    SIZEL size{0, 0};
    HPS temp = GpiCreatePS(0, hdc, &size, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
    if (temp != NULLHANDLE) temporaryPS().insert(temp);
    return temp;
}

BOOL WinEndPaint(HPS hps) {
    if (!wm::OnMainThread() || hps == NULLHANDLE) return FALSE;
    // erase returns 1 only for a space WinBeginPaint made, so each such space is destroyed once
    // and the caller's own never.
    if (temporaryPS().erase(hps)) GpiDestroyPS(hps);
    return TRUE;
}
