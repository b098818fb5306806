// The text of a window, kept in its record.
#include <algorithm>
#include <cstring>

#include "platform/window/cp850_utf8.h"
#include "platform/window/host.h"
#include "platform/window/messages.h"
#include "platform/window/window_table.h"
#include "platform/window/wm.h"

using namespace vpm;

// Replaces the record's text, a null pointer counting as empty, and announces it with
// WM_TEXTCHANGED.
BOOL WinSetWindowText(HWND hwnd, PCSZ pszText) {
    if (!wm::OnMainThread()) return FALSE;
    Window* w = FindWindow(hwnd);
    if (!w) return FALSE;
    w->text = pszText ? pszText : "";
    // A top-level window's text is its host's title.
    if (w->parent == HWND_DESKTOP && w->host) wm::Driver().setHostTitle(w->host->id, Cp850ToUtf8(w->text));
    // Sent last, so a handler that queries the text gets the new one; w is not used afterwards, as
    // a handler may destroy the window.
    WinSendMsg(hwnd, WM_TEXTCHANGED, 0, 0);
    return TRUE;
}

SHORT WinQueryWindowText(HWND hwnd, SHORT cchBufferMax, PCH pchBuffer) {
    if (!wm::OnMainThread() || !pchBuffer || cchBufferMax <= 0) return 0;
    Window* w = FindWindow(hwnd);
    if (!w) {
        pchBuffer[0] = 0;
        return 0;
    }
    // One byte stays free for the terminator: a size of 5 copies at most 4 characters of a longer
    // text.
    size_t n = std::min(w->text.size(), static_cast<size_t>(cchBufferMax - 1));
    std::memcpy(pchBuffer, w->text.data(), n);
    pchBuffer[n] = 0;
    return static_cast<SHORT>(n);
}

SHORT WinQueryWindowTextLength(HWND hwnd) {
    if (!wm::OnMainThread()) return 0;
    Window* w = FindWindow(hwnd);
    if (!w) return 0;
    // Capped because a longer size would turn negative as a SHORT: 40000 would come back as
    // -25536.
    return static_cast<SHORT>(std::min<size_t>(w->text.size(), 0x7FFF));
}
