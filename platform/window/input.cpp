// Host events from the display driver: input becomes WM_CHAR and mouse
// messages for the window that should get them; host changes (size, close,
// minimise, focus) are applied to the top-level window.
#include <algorithm>
#include <deque>

#include "platform/graphics/text.h"
#include "platform/window/geometry.h"
#include "platform/window/host.h"
#include "platform/window/message_queue.h"
#include "platform/window/messages.h"
#include "platform/window/window_table.h"
#include "platform/window/wm.h"
#include "platform/window/wm_internal.h"

namespace vpm {

namespace {

using display::Event;
using display::EventType;

// Input translated but not yet taken (a filtered WinGetMsg left it).
std::deque<QMSG>& pendingInput() {
    static std::deque<QMSG> q;
    return q;
}

// Set by a first press of Alt and cleared by an auto-repeat of it, another key that is no
// modifier, typed text, a mouse button or the loss of focus. The release of Alt enters the menu
// only if the flag is still set then.
bool loneAltPossible = false;
// KC_ bits for messages built from text and mouse events, which take their modifiers from here and
// not from the event.
USHORT modifiersHeld = 0;
LONG pointerX = 0, pointerY = 0;  // screen, lower-left origin

// Gives 0 for the host of a pulldown's popup too; handleHostEvent then asks TopLevelOfPopup.
HWND topLevelOfHost(display::HostId host) {
    for (HWND top : TopLevelWindows())
        if (Window* w = FindWindow(top); w && w->host && w->host->id == host) return top;
    return 0;
}

// An enabled top-level window owned by top (a dialog over its owner), or 0.
HWND ownedEnabledWindow(HWND top) {
    for (HWND other : TopLevelWindows()) {
        Window* o = FindWindow(other);
        if (!o || other == top || !IsShowing(other) || (o->style & WS_DISABLED)) continue;
        if (o->owner && TopLevelOf(o->owner) == top) return other;
    }
    return 0;
}

// Each message gets the current time and the pointer position of the latest mouse event, keyboard
// messages included.
void queueInput(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    QMSG m{};
    m.hwnd = hwnd;
    m.msg = msg;
    m.mp1 = mp1;
    m.mp2 = mp2;
    m.time = wm::Now();
    m.ptl = POINTL{pointerX, pointerY};
    pendingInput().push_back(m);
}

HWND keyboardTarget() {
    HWND f = FocusWindow();
    if (f) return f;
    // Nothing has the focus: the front-most showing top-level window.
    for (HWND top : TopLevelWindows())
        if (IsShowing(top)) return LastFocusIn(top) ? LastFocusIn(top) : top;
    return 0;
}

// Finds the action bar only when it can react, so callers may send to the result without checking
// that it shows or is enabled.
HWND menuOf(HWND top) {
    HWND menu = WinWindowFromID(top, FID_MENU);
    return menu && IsShowing(menu) && !IsInputDisabled(menu) ? menu : 0;
}

// A press passes through stages, each of which may take it: modifier bookkeeping, Alt+F4, F10, a
// menu mnemonic, and last the queue for the focus window. Releases end in the first block, so no
// window gets a WM_CHAR for them.
void handleKey(const Event& e) {
    if (!e.down) {
        // Only a lone Alt's release means something: it enters the menu.
        if (e.vk == VK_ALT && loneAltPossible) {
            loneAltPossible = false;
            HWND target = keyboardTarget();
            if (HWND menu = menuOf(TopLevelOf(target))) WinSendMsg(menu, MM_STARTMENUMODE, TRUE, 0);
        }
        if (e.vk == VK_ALT) modifiersHeld &= ~KC_ALT;
        if (e.vk == VK_CTRL) modifiersHeld &= ~KC_CTRL;
        if (e.vk == VK_SHIFT) modifiersHeld &= ~KC_SHIFT;
        return;
    }
    // Taken afresh from the event at each press, which also corrects a modifier whose release was
    // never seen.
    modifiersHeld = e.kc & (KC_SHIFT | KC_CTRL | KC_ALT);
    if (e.vk == VK_ALT || e.vk == VK_SHIFT || e.vk == VK_CTRL) {
        if (e.vk == VK_ALT) {
            modifiersHeld |= KC_ALT;
            loneAltPossible = !e.repeat;
        }
        return;
    }
    loneAltPossible = false;
    HWND target = keyboardTarget();
    if (!target || IsInputDisabled(target)) return;
    HWND top = TopLevelOf(target);
    USHORT mods = e.kc & (KC_SHIFT | KC_CTRL | KC_ALT);

    // Keys the window manager takes before any window sees them.
    if (e.vk == VK_F4 && mods == KC_ALT) {
        // Posted, so the window closes from the message loop and not inside input translation. The
        // key is used up even when the window is disabled.
        if (top && !IsInputDisabled(top)) WinPostMsg(top, WM_SYSCOMMAND, SC_CLOSE, MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
        return;
    }
    if (HWND menu = menuOf(top)) {
        // When the menu already has the focus, F10 goes on as an ordinary WM_CHAR, and the menu's
        // own key handling leaves menu mode.
        if (e.vk == VK_F10 && mods == 0 && FocusWindow() != menu) {
            WinSendMsg(menu, MM_STARTMENUMODE, TRUE, 0);
            return;
        }
    }

    // Shift+Tab, for example, has no character: fs becomes KC_SHIFT, KC_VIRTUALKEY and
    // KC_SCANCODE, and the key is sent as VK_BACKTAB.
    USHORT fs = mods;
    if (e.vk) fs |= KC_VIRTUALKEY | KC_SCANCODE;
    if (e.ch) fs |= KC_CHAR;
    if (e.repeat) fs |= KC_PREVDOWN;
    USHORT vk = e.vk;
    if (vk == VK_TAB && (mods & KC_SHIFT)) vk = VK_BACKTAB;
    MPARAM mp1 = MPFROM2SHORT(fs, 1);
    MPARAM mp2 = MPFROM2SHORT(e.ch, vk);
    // Alt with a mnemonic of the action bar opens that pulldown.
    if ((mods & KC_ALT) && e.ch) {
        if (HWND menu = menuOf(top)) {
            // Sent, not queued, because the answer decides the key's way: TRUE means the menu took
            // it, FALSE lets it go on to the focus window.
            if (WinSendMsg(menu, WM_CHAR, mp1, mp2)) return;
        }
    }
    queueInput(target, WM_CHAR, mp1, mp2);
}

void handleText(const Event& e) {
    loneAltPossible = false;
    HWND target = keyboardTarget();
    if (!target || IsInputDisabled(target)) return;
    if (e.text < 0x20 || e.text == 0x7F) return;  // control characters come as keys
    // Kept as an int so that a failed conversion, a result below 0x20, can be told from a
    // printable byte.
    int byte = text::UnicodeToCp850(e.text);
    if (byte < 0x20) {
        // Not in the code page: refused, never replaced by something else.
        WinAlarm(HWND_DESKTOP, WA_ERROR);
        return;
    }
    USHORT fs = KC_CHAR | (modifiersHeld & KC_SHIFT);
    USHORT vk = 0;
    // A space is both a character and a virtual key, so windows that test for either one recognise
    // it.
    if (byte == ' ') {
        fs |= KC_VIRTUALKEY;
        vk = VK_SPACE;
    }
    queueInput(target, WM_CHAR, MPFROM2SHORT(fs, 1), MPFROM2SHORT(byte, vk));
}

// Turns the driver's position (y downward from the host's top) into screen coordinates, picks the
// target window and queues the message in that window's coordinates. The pointer position is
// stored before any early return, so it stays current even when the event itself is dropped.
void handleMouse(const Event& e, HWND top) {
    Window* t = FindWindow(top);
    if (!t) return;
    pointerX = t->x + e.x;
    // With t->y = 100 and t->cy = 200, the top row e.y = 0 gives 100 + 199 = 299, and the bottom
    // row e.y = 199 gives 100.
    pointerY = t->y + (t->cy - 1 - e.y);
    if (e.type == EventType::MouseButton) loneAltPossible = false;
    // A capture skips both the hit test and the check for disabled windows; an active menu relies
    // on this to see clicks made elsewhere.
    HWND target = CaptureWindow();
    if (!target) {
        if (!IsShowing(top)) return;
        POINTL p{e.x, t->cy - 1 - e.y};
        target = WinWindowFromPoint(top, &p, TRUE, FALSE);
        if (!target) return;
        // A disabled window (or one under a disabled parent) gets no mouse
        // input; clicking the owner of an open dialog brings the dialog up.
        if (IsInputDisabled(target)) {
            if (e.type == EventType::MouseButton && e.down)
                if (HWND d = ownedEnabledWindow(top))
                    if (Window* dw = FindWindow(d); dw && dw->host) wm::Driver().raiseHost(dw->host->id);
            return;
        }
    }
    LONG x, y;
    if (!ScreenToWindow(target, pointerX, pointerY, &x, &y)) return;
    // Button 1 yields press and release, button 3 its press only; other buttons are dropped.
    USHORT msg;
    if (e.type == EventType::MouseMove)
        msg = WM_MOUSEMOVE;
    else if (e.button == 1)
        msg = e.down ? WM_BUTTON1DOWN : WM_BUTTON1UP;
    else if (e.button == 3 && e.down)
        msg = WM_MIDDLEBUTTONDOWN;
    else
        return;
    // Under capture the position may lie outside the target and be negative, so receivers must
    // read both halves as SHORT.
    queueInput(target, msg, MPFROM2SHORT(static_cast<SHORT>(x), static_cast<SHORT>(y)),
               MPFROM2SHORT(0, modifiersHeld));
}

// top 0 stands for the capture of any window.
void cancelCaptureIn(HWND top) {
    HWND cap = CaptureWindow();
    if (cap && (top == 0 || TopLevelOf(cap) == top)) {
        // Released before WM_CANCELMODE is sent, so the handler already finds the capture gone.
        WinSetCapture(HWND_DESKTOP, 0);
        WinSendMsg(cap, WM_CANCELMODE, 0, 0);
    }
}

// Keyboard events and Quit are handled first because they need no top-level window: keys go by
// focus, not by the host that reported them. The second switch works on the window's record and
// runs only when one was found.
void handleHostEvent(const Event& event) {
    // A copy, since the popup case below rewrites the host and the position.
    Event e = event;
    HWND top = topLevelOfHost(e.host);
    if (!top) {
        // A pulldown's popup: its pointer is the pulldown's window's,
        // where the menu expects it, at the popup's place in that window.
        PelRect at;
        if (HWND owner = TopLevelOfPopup(e.host, &at)) {
            if (e.type == EventType::Exposed) PresentPopupAgain(owner);
            if (e.type != EventType::MouseMove && e.type != EventType::MouseButton) return;
            top = owner;
            e.host = FindWindow(owner)->host->id;
            // A click at (5, 10) in a popup placed at (40, 25) becomes (45, 35) in the owner's
            // window, as if the pulldown were part of it.
            e.x += at.x0;
            e.y += at.y0;
        }
    }
    switch (e.type) {
    case EventType::Key:
        handleKey(e);
        return;
    case EventType::Text:
        handleText(e);
        return;
    case EventType::Quit:
        // As the task list's close: the main loop ends, the windows go.
        WinPostMsg(NULLHANDLE, WM_QUIT, 0, 0);
        return;
    default:
        break;
    }
    if (!top) return;
    Window* t = FindWindow(top);
    switch (e.type) {
    case EventType::MouseMove:
    case EventType::MouseButton:
        handleMouse(e, top);
        break;
    case EventType::Close:
        // While a dialog disables its owner, closing the owner only brings the dialog to the
        // front.
        if (IsInputDisabled(top)) {
            if (HWND d = ownedEnabledWindow(top))
                if (Window* dw = FindWindow(d); dw && dw->host) wm::Driver().raiseHost(dw->host->id);
            break;
        }
        WinPostMsg(top, WM_SYSCOMMAND, SC_CLOSE, MPFROM2SHORT(CMDSRC_OTHER, TRUE));
        break;
    case EventType::Resized: {
        PelRect r;
        int sw = 0, sh = 0;
        wm::Driver().screenSize(&sw, &sh);
        int y = t->y;
        // The driver measures from the top of the screen, the record from the bottom: with sh =
        // 1080, r.y0 = 100 and a height of 300, y becomes 680. If the driver can't tell the place,
        // the old y stays.
        if (wm::Driver().hostRect(e.host, &r)) y = sh - (r.y0 + e.height);
        MoveWindowTo(top, t->x, y, e.width, e.height, true);
        break;
    }
    case EventType::Moved: {
        int sw = 0, sh = 0;
        wm::Driver().screenSize(&sw, &sh);
        t->x = e.x;
        t->y = sh - (e.y + t->cy);
        FollowWithPopup(top);
        break;
    }
    case EventType::Minimized:
        // Must come first, so that a drag or open menu ends while the window is still up.
        cancelCaptureIn(top);
        SetMinimized(top, true, true);
        break;
    case EventType::Restored:
        SetMinimized(top, false, true);
        break;
    case EventType::Exposed:
        ForcePresent(top, PelRect{0, 0, t->cx, t->cy});
        break;
    case EventType::FocusGained:
        if (IsInputDisabled(top)) {
            if (HWND d = ownedEnabledWindow(top))
                if (Window* dw = FindWindow(d); dw && dw->host) wm::Driver().raiseHost(dw->host->id);
            break;
        }
        BringToFront(top);
        // A focus already inside this window is left alone; otherwise it returns to where it last
        // was here, or to the window itself.
        if (!FocusWindow() || TopLevelOf(FocusWindow()) != top) {
            HWND last = LastFocusIn(top);
            WinSetFocus(HWND_DESKTOP, last ? last : top);
        }
        break;
    case EventType::FocusLost:
        cancelCaptureIn(top);
        // Releases may go to another program from now on, so a modifier kept here could stay held
        // for good.
        modifiersHeld = 0;
        loneAltPossible = false;
        break;
    default:
        break;
    }
}

// Finds the oldest message that passes the filter and leaves those it skips in their order. With
// remove false the message stays queued for a later call.
bool takePending(HWND hwndFilter, USHORT first, USHORT last, bool remove, QMSG* out) {
    auto& q = pendingInput();
    for (auto it = q.begin(); it != q.end();) {
        // Messages whose window has been destroyed since they were queued are dropped here,
        // whether or not the filter would match them.
        if (!FindWindow(it->hwnd)) {
            it = q.erase(it);
            continue;
        }
        if ((hwndFilter == 0 || IsSelfOrDescendant(hwndFilter, it->hwnd)) && MessageInRange(it->msg, first, last)) {
            *out = *it;
            if (remove) q.erase(it);
            return true;
        }
        ++it;
    }
    return false;
}

}  // namespace

// Serves translated input first, then polls the driver one event at a time. An event may yield no
// message at all (sent straight to the menu, posted, or swallowed), hence the loop. False means
// nothing matched or a posted message should go first.
bool NextInputMessage(HWND hwndFilter, USHORT first, USHORT last, bool remove, QMSG* out) {
    if (takePending(hwndFilter, first, last, remove, out)) return true;
    Event e;
    while (wm::Driver().poll(&e)) {
        // A wake only gets the loop running and carries no input.
        if (e.type == EventType::Wake) continue;
        handleHostEvent(e);
        if (takePending(hwndFilter, first, last, remove, out)) return true;
        // Posted messages come before further input.
        if (!Queue().empty()) return false;
    }
    return false;
}

// Counts translated messages only; events still waiting in the driver are not seen.
bool InputPending() { return !pendingInput().empty(); }

// The pointer position is kept.
void ResetInputState() {
    pendingInput().clear();
    loneAltPossible = false;
    modifiersHeld = 0;
}

}  // namespace vpm
