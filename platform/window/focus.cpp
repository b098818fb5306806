// Keyboard focus and mouse capture.
#include <map>

#include "platform/window/host.h"
#include "platform/window/messages.h"
#include "platform/window/predefined.h"
#include "platform/window/window_table.h"
#include "platform/window/wm.h"
#include "platform/window/wm_internal.h"

namespace vpm {

namespace {
HWND focus = 0;
HWND capture = 0;
// The window that last had the focus in each top-level window, so the
// focus goes back there when its host is activated again.
std::map<HWND, HWND> lastFocus;
}  // namespace

HWND FocusWindow() { return FindWindow(focus) ? focus : 0; }
HWND CaptureWindow() { return FindWindow(capture) ? capture : 0; }

HWND LastFocusIn(HWND topLevel) {
    auto it = lastFocus.find(topLevel);
    if (it == lastFocus.end() || !FindWindow(it->second) || TopLevelOf(it->second) != topLevel) return 0;
    return it->second;
}

void ForgetWindowInput(HWND hwnd) {
    if (focus && IsSelfOrDescendant(hwnd, focus)) focus = 0;
    if (capture && IsSelfOrDescendant(hwnd, capture)) capture = 0;
    lastFocus.erase(hwnd);
}

void ActivateFocusHost() {
    HWND top = TopLevelOf(FocusWindow());
    Window* t = FindWindow(top);
    if (!t || !t->host || !t->host->shown) {
        // No focus in a shown window: the front-most shown one takes it.
        t = nullptr;
        for (HWND other : TopLevelWindows())
            if (Window* o = FindWindow(other); o && o->host && o->host->shown) {
                t = o;
                break;
            }
    }
    if (t) wm::Driver().raiseHost(t->host->id);
}

void ResetWindowManagerState() {
    ResetInputState();
    focus = 0;
    capture = 0;
    lastFocus.clear();
}

}  // namespace vpm

using namespace vpm;

BOOL WinSetFocus(HWND, HWND hwndFocus) {
    if (!wm::OnMainThread()) return FALSE;
    if (hwndFocus == HWND_DESKTOP) hwndFocus = 0;
    if (hwndFocus && !FindWindow(hwndFocus)) return FALSE;
    HWND old = FocusWindow();
    if (old == hwndFocus) return TRUE;
    focus = hwndFocus;
    if (HWND top = TopLevelOf(hwndFocus)) {
        lastFocus[top] = hwndFocus;
        // The focus moving into another top-level window brings its host
        // to the front, as activating it would.
        if (top != TopLevelOf(old))
            if (Window* t = FindWindow(top); t && t->host && t->host->shown) wm::Driver().raiseHost(t->host->id);
    }
    if (old) WinSendMsg(old, WM_SETFOCUS, hwndFocus, FALSE);
    // The loser may have moved the focus on again; then that move stands.
    if (hwndFocus && focus == hwndFocus) WinSendMsg(hwndFocus, WM_SETFOCUS, old, TRUE);
    return TRUE;
}

HWND WinQueryFocus(HWND, BOOL) { return wm::OnMainThread() ? FocusWindow() : 0; }

BOOL WinSetCapture(HWND, HWND hwnd) {
    if (!wm::OnMainThread()) return FALSE;
    if (hwnd == HWND_DESKTOP) hwnd = 0;
    if (hwnd && !FindWindow(hwnd)) return FALSE;
    capture = hwnd;
    return TRUE;
}

HWND WinQueryCapture(HWND, BOOL) { return wm::OnMainThread() ? CaptureWindow() : 0; }
