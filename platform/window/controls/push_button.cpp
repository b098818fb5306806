/*
 * Runs a push button: it follows the mouse and keys, draws the button raised or sunken, and posts
 * a command when it is clicked. The window procedure finds the ButtonState made in WM_CREATE; a
 * press starts tracking and takes the capture, moves switch the pressed look, and the release ends
 * tracking before it calls click. Keys and BM_CLICK go straight to click without changing the
 * look. Changes of pressed pass through setPressed, which repaints only when the value differs.
 */
#include "platform/window/controls/push_button.h"

#include <algorithm>
#include <string>

#include "platform/graphics/text.h"
#include "platform/window/controls/control_messages.h"
#include "platform/window/controls/control_paint.h"
#include "platform/window/controls/control_states.h"
#include "platform/window/controls/window_text.h"
#include "platform/window/messages.h"

namespace vpm {

namespace {

struct ButtonState {
    bool tracking = false;  // mouse button 1 went down on it and is held
    bool pressed = false;   // drawn pushed in
    bool hilite = false;    // BM_SETHILITE
};

ControlStates<ButtonState>& states() {
    static ControlStates<ButtonState> s;
    return s;
}

bool hasFocus(HWND hwnd) { return WinQueryFocus(HWND_DESKTOP, FALSE) == hwnd; }

void redraw(HWND hwnd) { WinInvalidateRect(hwnd, nullptr, FALSE); }

void setPressed(HWND hwnd, ButtonState& s, bool pressed) {
    if (s.pressed == pressed) return;
    s.pressed = pressed;
    redraw(hwnd);
}

// Posted, as a command from a control is: the button's handler finishes
// before the owner acts on it, even if the owner then destroys the button.
void click(HWND hwnd) {
    ULONG style = WinQueryWindowULong(hwnd, QWL_STYLE);
    HWND owner = WinQueryWindow(hwnd, QW_OWNER, FALSE);
    if (!owner) owner = WinQueryWindow(hwnd, QW_PARENT, FALSE);
    // A button with no owner or parent, or one placed directly on the desktop or object window,
    // has nobody to tell, so the click posts nothing.
    if (!owner || owner == HWND_DESKTOP || owner == HWND_OBJECT) return;
    USHORT id = WinQueryWindowUShort(hwnd, QWS_ID);
    // BS_SYSCOMMAND wins when BS_HELP is set as well.
    USHORT msg = (style & BS_SYSCOMMAND) ? WM_SYSCOMMAND : (style & BS_HELP) ? WM_HELP : WM_COMMAND;
    WinPostMsg(owner, msg, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
}

bool inside(HWND hwnd, MPARAM mp1) {
    RECTL r{};
    WinQueryWindowRect(hwnd, &r);
    // Signed, since with the capture the pointer may be left of or below the window, where
    // coordinates are negative.
    SHORT x = static_cast<SHORT>(SHORT1FROMMP(mp1));
    SHORT y = static_cast<SHORT>(SHORT2FROMMP(mp1));
    // The right and top edges are outside: in a window 80 wide, x from 0 to 79 counts.
    return x >= r.xLeft && x < r.xRight && y >= r.yBottom && y < r.yTop;
}

void endTracking(HWND hwnd, ButtonState& s) {
    s.tracking = false;
    if (WinQueryCapture(HWND_DESKTOP, FALSE) == hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    // Goes back to the look set by BM_SETHILITE, not simply to raised.
    setPressed(hwnd, s, s.hilite);
}

void paint(HWND hwnd, const ButtonState& s) {
    ControlPainter p(hwnd);
    int w = p.width(), h = p.height();
    ULONG style = WinQueryWindowULong(hwnd, QWL_STYLE);
    bool down = s.pressed || s.hilite;
    p.fill(0, 0, w, h, ui::kFace);
    p.outline(0, 0, w, h, ui::kFrameLine);
    // The default button wears a second outline.
    int inset = 1;
    if (style & BS_DEFAULT) {
        p.outline(1, 1, w - 1, h - 1, ui::kFrameLine);
        // The bevel, label bounds and focus mark are measured from inset, so they all move in by
        // one pel for the second outline.
        inset = 2;
    }
    p.bevel(inset, inset, w - inset, h - inset, !down);

    std::string label = WindowTextOf(hwnd);
    const text::FontMetrics& m = text::SystemFont();
    int tw = text::TextWidth(label.data(), static_cast<int>(label.size()));
    // The label moves one pel right and down while the button looks pushed in, and the focus mark
    // follows because it is placed from x and baseline.
    int shift = down ? 1 : 0;
    int x = (w - tw) / 2 + shift;
    int baseline = (h - (m.ascent + m.descent)) / 2 + m.ascent + shift;
    bool enabled = WinIsWindowEnabled(hwnd);
    p.text(x, baseline, label, enabled ? ui::kText : ui::kDisabledText, inset + 1, inset + 1, w - inset - 1,
           h - inset - 1);
    if (hasFocus(hwnd)) {
        // Around the label, inside the bevel.
        int fx0 = std::max(x - 2, inset + 2), fx1 = std::min(x + tw + 2, w - inset - 2);
        int fy0 = std::max(baseline - m.ascent - 1, inset + 2), fy1 = std::min(baseline + m.descent + 1, h - inset - 2);
        p.dottedOutline(fx0, fy0, fx1, fy1, ui::kFrameLine);
    }
}

bool isPressKey(MPARAM mp1, MPARAM mp2) {
    USHORT fs = SHORT1FROMMP(mp1);
    // KC_PREVDOWN marks the repeats of a held key, so holding Space clicks once.
    if (!(fs & KC_VIRTUALKEY) || (fs & (KC_KEYUP | KC_PREVDOWN | KC_ALT | KC_CTRL))) return false;
    USHORT vk = SHORT2FROMMP(mp2);
    return vk == VK_SPACE || vk == VK_NEWLINE || vk == VK_ENTER;
}

}  // namespace

MRESULT PushButtonWndProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_CREATE:
        states().create(hwnd);
        return 0;
    case WM_DESTROY:
        if (WinQueryCapture(HWND_DESKTOP, FALSE) == hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
        states().erase(hwnd);
        return 0;
    }
    ButtonState* s = states().find(hwnd);
    if (!s) return WinDefWindowProc(hwnd, msg, mp1, mp2);

    switch (msg) {
    case WM_PAINT:
        paint(hwnd, *s);
        return 0;

    case WM_BUTTON1DOWN:
    // The second press of a quick pair counts as a normal press, so two fast clicks post two
    // commands.
    case WM_BUTTON1DBLCLK:
        if (!(WinQueryWindowULong(hwnd, QWL_STYLE) & BS_NOPOINTERFOCUS)) WinSetFocus(HWND_DESKTOP, hwnd);
        s = states().find(hwnd);  // the focus change may have run anything
        if (!s) return TRUE;
        s->tracking = true;
        WinSetCapture(HWND_DESKTOP, hwnd);
        setPressed(hwnd, *s, true);
        return TRUE;

    case WM_MOUSEMOVE:
        // Sliding off the button lets it pop up and sliding back pushes it in again, while
        // tracking goes on until the release.
        if (s->tracking) setPressed(hwnd, *s, inside(hwnd, mp1) || s->hilite);
        return WinDefWindowProc(hwnd, msg, mp1, mp2);

    case WM_BUTTON1UP: {
        // A release whose press did not start on this button is swallowed without a click.
        if (!s->tracking) return TRUE;
        bool hit = inside(hwnd, mp1);
        endTracking(hwnd, *s);
        // Releasing outside gives no click, which lets the user back out of a press.
        if (hit) click(hwnd);
        return TRUE;
    }

    case WM_CANCELMODE:
        endTracking(hwnd, *s);
        return 0;

    case WM_CHAR:
        if (isPressKey(mp1, mp2)) {
            click(hwnd);
            return TRUE;
        }
        return WinDefWindowProc(hwnd, msg, mp1, mp2);

    case WM_SETFOCUS:
    case WM_ENABLE:
    case WM_TEXTCHANGED:
        redraw(hwnd);
        return 0;

    case WM_QUERYDLGCODE:
        return DLGC_BUTTON | DLGC_PUSHBUTTON | ((WinQueryWindowULong(hwnd, QWL_STYLE) & BS_DEFAULT) ? DLGC_DEFAULT : 0);

    case BM_CLICK:
        click(hwnd);
        return 0;
    case BM_SETHILITE: {
        bool was = s->hilite;
        s->hilite = SHORT1FROMMP(mp1) != 0;
        // Turning the highlight off leaves the button down while a mouse press still holds it in.
        setPressed(hwnd, *s, s->hilite || (s->tracking && s->pressed));
        return was;
    }
    case BM_QUERYHILITE:
        return s->hilite;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace vpm
