/*
 * Runs the one-line entry field control: EntryFieldWndProc turns window messages into edits of an
 * EntryFieldModel kept per window, then brings the scroll, the primary selection and the picture
 * into line. Changes to caret or selection finish in afterMove; changes to the text finish in
 * afterEdit, which first stores the text in the window's record and then calls afterMove. Typed
 * and pasted bytes meet in insertBytes, where a read-only field refuses them with a beep. The
 * state exists from WM_CREATE to WM_DESTROY, and a message outside that span gets the default
 * handling.
 */
#include "platform/window/controls/entry_field.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/graphics/text.h"
#include "platform/window/clipboard.h"
#include "platform/window/controls/clipboard_text.h"
#include "platform/window/controls/control_messages.h"
#include "platform/window/controls/control_paint.h"
#include "platform/window/controls/control_states.h"
#include "platform/window/controls/entry_field_model.h"
#include "platform/window/controls/window_text.h"
#include "platform/window/cp850_utf8.h"
#include "platform/window/messages.h"

namespace vpm {

namespace {

// What one field remembers between messages. The text, the caret and the selection are the
// model's; the rest concerns the window. A pointer to it is good only until WM_DESTROY, which
// erases it.
struct FieldState {
    EntryFieldModel model;
    int scroll = 0;         // pels of text hidden left of the text area
    bool tracking = false;  // selecting with mouse button 1 held
    // Set only around the WinSetFocus call of a mouse press, so that WM_SETFOCUS leaves the
    // selection to the click instead of selecting everything.
    bool focusByClick = false;
    bool changed = false;  // for EM_QUERYCHANGED
    // Kept as UTF-8, to compare with what offerSelection is about to offer.
    std::string offered;   // the selection last made the primary selection
};

ControlStates<FieldState>& states() {
    static ControlStates<FieldState> s;
    return s;
}

bool hasFocus(HWND hwnd) { return WinQueryFocus(HWND_DESKTOP, FALSE) == hwnd; }
void redraw(HWND hwnd) { WinInvalidateRect(hwnd, nullptr, FALSE); }
void beep() { WinAlarm(HWND_DESKTOP, WA_WARNING); }

ULONG styleOf(HWND hwnd) { return WinQueryWindowULong(hwnd, QWL_STYLE); }
bool readOnly(HWND hwnd) { return (styleOf(hwnd) & ES_READONLY) != 0; }

// Space between the window's edge and the text.
int inset(HWND hwnd) { return (styleOf(hwnd) & ES_MARGIN) ? kEntryFieldMargin : 1; }

// What is drawn for the text: the bytes, or stars for ES_UNREADABLE.
std::string shown(HWND hwnd, const EntryFieldModel& m) {
    if (styleOf(hwnd) & ES_UNREADABLE) return std::string(m.text().size(), '*');
    return m.text();
}

int prefixWidth(const std::string& s, int n) {
    return text::TextWidth(s.data(), std::clamp(n, 0, static_cast<int>(s.size())));
}

int areaWidth(HWND hwnd) {
    RECTL r{};
    WinQueryWindowRect(hwnd, &r);
    // A window narrower than its two insets gives 0, never a negative width.
    return std::max(static_cast<int>(r.xRight) - 2 * inset(hwnd), 0);
}

// Scrolls so that the caret (one pel wide) is inside the text area, and no
// further than needed to show as much text as fits.
void keepCaretVisible(HWND hwnd, FieldState& s) {
    std::string t = shown(hwnd, s.model);
    int width = areaWidth(hwnd);
    // Measured on the shown text, so in an unreadable field the caret stands among the stars and
    // not where the hidden bytes would put it.
    int caretX = prefixWidth(t, s.model.caret());
    if (caretX < s.scroll) s.scroll = caretX;
    // The caret needs a pel of its own, hence the 1. With an area of 100 pels, no scroll and the
    // caret at 130, 131 > 100 gives a scroll of 31, and the caret lands on the last visible pel,
    // 99.
    if (caretX + 1 > s.scroll + width) s.scroll = caretX + 1 - width;
    int total = prefixWidth(t, static_cast<int>(t.size())) + 1;
    // Takes back scroll that is no longer needed after text was deleted. If the whole text with
    // its caret pel now takes 81 of 100 pels, the upper bound is 0 and a scroll of 31 returns to
    // 0.
    s.scroll = std::clamp(s.scroll, 0, std::max(total - width, 0));
    // Matters only for an area of width 0, where the step for the right edge would scroll one pel
    // past the caret.
    s.scroll = std::min(s.scroll, caretX);
}

// The caret position nearest to a point x of the window.
int positionAt(HWND hwnd, const FieldState& s, int x) {
    std::string t = shown(hwnd, s.model);
    int rel = x - inset(hwnd) + s.scroll;
    int left = 0;
    for (size_t i = 0; i < t.size(); i++) {
        int advance = text::CharAdvance(static_cast<unsigned char>(t[i]));
        // The split is at half the character's advance, rounded up. For the first character, an
        // advance of 7 or of 8 both give 4, so rel 3 is before the character and rel 4 goes on to
        // the next one. A point left of the text gives 0, one past its end the text's length.
        if (rel < left + advance / 2 + (advance % 2)) return static_cast<int>(i);
        left += advance;
    }
    return static_cast<int>(t.size());
}

// What the user selects becomes the primary selection, as in every X11
// text field; the selection the focus makes does not, so opening a dialog
// keeps what the user selected elsewhere.
void offerSelection(HWND hwnd, FieldState& s) {
    if (!s.model.hasSelection() || (styleOf(hwnd) & ES_UNREADABLE)) return;
    std::string utf8 = Cp850ToUtf8(s.model.selectedText());
    // This runs after every move, also while the mouse is dragged, so a selection whose text has
    // not changed is not offered again.
    if (utf8 == s.offered) return;
    PrimarySelectionSetText(utf8);
    s.offered = std::move(utf8);
}

void afterMove(HWND hwnd, FieldState& s) {
    keepCaretVisible(hwnd, s);
    offerSelection(hwnd, s);
    redraw(hwnd);
}

// The record keeps the text, so WinQueryWindowText sees every edit; stored
// quietly, as WM_TEXTCHANGED is for texts set from outside.
void afterEdit(HWND hwnd, FieldState& s) {
    StoreWindowText(hwnd, s.model.text());
    s.changed = true;
    afterMove(hwnd, s);
}

void copySelection(HWND hwnd, const FieldState& s) {
    // The text of an unreadable field must not leave it through the clipboard, just as
    // offerSelection keeps it out of the primary selection.
    if (!s.model.hasSelection() || (styleOf(hwnd) & ES_UNREADABLE)) return;
    ClipboardSetText(Cp850ToUtf8(s.model.selectedText()));
}

void cutSelection(HWND hwnd, FieldState& s) {
    if (!s.model.hasSelection()) return;
    if (readOnly(hwnd)) {
        beep();
        return;
    }
    copySelection(hwnd, s);
    s.model.deleteSelection();
    afterEdit(hwnd, s);
}

void insertBytes(HWND hwnd, FieldState& s, const std::string& bytes) {
    if (readOnly(hwnd)) {
        beep();
        return;
    }
    EntryFieldModel::Insert r = s.model.insert(bytes);
    // Anything short of the whole text beeps, but only a refusal leaves the field as it was; a
    // part that went in still has to be stored and drawn.
    if (r != EntryFieldModel::Insert::Whole) beep();
    if (r != EntryFieldModel::Insert::Refused) afterEdit(hwnd, s);
}

void pasteText(HWND hwnd, FieldState& s, const std::string& utf8) {
    if (utf8.empty()) return;
    std::string bytes;
    if (!Utf8LineToCp850(utf8, &bytes)) {
        beep();
        return;
    }
    if (bytes.empty()) return;
    insertBytes(hwnd, s, bytes);
}

// One character more than fits tells a paste cut short from a whole one.
size_t pasteRoom(const FieldState& s) { return static_cast<size_t>(s.model.room()) + 1; }

void paste(HWND hwnd, FieldState& s) { pasteText(hwnd, s, ClipboardGetText(pasteRoom(s))); }

void clearSelection(HWND hwnd, FieldState& s) {
    if (!s.model.hasSelection()) return;
    if (readOnly(hwnd)) {
        beep();
        return;
    }
    s.model.deleteSelection();
    afterEdit(hwnd, s);
}

void deleteKey(HWND hwnd, FieldState& s, bool backward) {
    if (readOnly(hwnd)) {
        beep();
        return;
    }
    // The model reports whether anything was deleted. If not, the field is neither marked as
    // changed nor stored again.
    if (backward ? s.model.backspace() : s.model.deleteForward()) afterEdit(hwnd, s);
}

// True when the key was used here; the rest goes to the owner.
bool handleKey(HWND hwnd, FieldState& s, USHORT fs, USHORT ch, USHORT vk) {
    bool shift = fs & KC_SHIFT, ctrl = fs & KC_CTRL, alt = fs & KC_ALT;
    if (fs & KC_KEYUP) return false;
    if ((fs & KC_VIRTUALKEY) && !alt) {
        switch (vk) {
        case VK_LEFT:
            s.model.moveLeft(shift);
            afterMove(hwnd, s);
            return true;
        case VK_RIGHT:
            s.model.moveRight(shift);
            afterMove(hwnd, s);
            return true;
        case VK_HOME:
            s.model.moveHome(shift);
            afterMove(hwnd, s);
            return true;
        case VK_END:
            s.model.moveEnd(shift);
            afterMove(hwnd, s);
            return true;
        case VK_BACKSPACE:
            deleteKey(hwnd, s, true);
            return true;
        case VK_DELETE:
            if (shift)
                cutSelection(hwnd, s);
            else
                deleteKey(hwnd, s, false);
            return true;
        case VK_INSERT:
            if (ctrl) {
                copySelection(hwnd, s);
                return true;
            }
            if (shift) {
                paste(hwnd, s);
                return true;
            }
            return false;
        }
    }
    // Reached by keys the switch above did not take. Combinations with Alt are left to the owner,
    // whether virtual keys or characters.
    if (!(fs & KC_CHAR) || alt) return false;
    if (ctrl) {
        // Folding the case lets the shortcuts work with Shift or Caps Lock on as well.
        switch (std::tolower(ch & 0xFF)) {
        case 'x':
            cutSelection(hwnd, s);
            return true;
        case 'c':
            copySelection(hwnd, s);
            return true;
        case 'v':
            paste(hwnd, s);
            return true;
        case 'a':
            s.model.selectAll();
            afterMove(hwnd, s);
            return true;
        }
        return false;
    }
    // Control codes such as Enter, Tab and Escape are not text and go on to the owner; the upper
    // bound keeps the character to the one byte it is stored in.
    if (ch < 0x20 || ch > 0xFF) return false;
    insertBytes(hwnd, s, std::string(1, static_cast<char>(ch)));
    return true;
}

void paint(HWND hwnd, const FieldState& s) {
    ControlPainter p(hwnd);
    int w = p.width(), h = p.height();
    ULONG style = styleOf(hwnd);
    bool enabled = WinIsWindowEnabled(hwnd);
    p.fill(0, 0, w, h, enabled ? ui::kFieldBack : ui::kFace);
    int m = inset(hwnd);
    if (style & ES_MARGIN) p.bevel(0, 0, w, h, false);
    // Without ES_MARGIN the inset of 1 applies only to the left and right, and the text area has
    // the window's full height.
    int top = (style & ES_MARGIN) ? m : 0;
    int bottom = (style & ES_MARGIN) ? h - m : h;
    int left = m, right = w - m;
    if (right <= left || bottom <= top) return;

    const text::FontMetrics& fm = text::SystemFont();
    // Centres the font's height in the area. With an area of 20 pels from top 0, ascent 12 and
    // descent 4, the spare 4 pels split evenly and the baseline is at 0 + 2 + 12 = 14.
    int baseline = top + (bottom - top - (fm.ascent + fm.descent)) / 2 + fm.ascent;
    int x0 = left - s.scroll;
    std::string t = shown(hwnd, s.model);
    uint32_t ink = enabled ? ui::kText : ui::kDisabledText;
    bool focused = hasFocus(hwnd);
    int a = s.model.selectionStart(), b = s.model.selectionEnd();
    std::string_view all(t);
    // The selection shows only while the field has the focus; without it the text is drawn plain,
    // though the model keeps the selection.
    if (focused && s.model.hasSelection()) {
        int xa = x0 + prefixWidth(t, a), xb = x0 + prefixWidth(t, b);
        p.text(x0, baseline, all.substr(0, static_cast<size_t>(a)), ink, left, top, right, bottom);
        // The fill takes no clip rectangle as text does, so a selection that runs out of the
        // scrolled area is cut to it here.
        p.fill(std::max(xa, left), top, std::min(xb, right), bottom, ui::kSelectionBack);
        p.text(xa, baseline, all.substr(static_cast<size_t>(a), static_cast<size_t>(b - a)), ui::kSelectionText, left,
               top, right, bottom);
        p.text(xb, baseline, all.substr(static_cast<size_t>(b)), ink, left, top, right, bottom);
    } else {
        p.text(x0, baseline, all, ink, left, top, right, bottom);
    }
    if (focused) {
        int cx = std::clamp(x0 + prefixWidth(t, s.model.caret()), left, right - 1);
        // A caret at the selection's start stands on the dark selection background and needs the
        // light colour; at its end it stands just past that background.
        bool onSelection = s.model.hasSelection() && s.model.caret() == a;
        p.fill(cx, top, cx + 1, bottom, onSelection ? ui::kSelectionText : ui::kText);
    }
}

// The position and size given at creation are those of the text area, and the margin goes around
// it. With a margin of 3, x 20 and width 100 would become x 17 and width 106, which leaves
// areaWidth at 100.
void growByMargin(HWND hwnd) {
    SWP swp{};
    if (!WinQueryWindowPos(hwnd, &swp)) return;
    int m = kEntryFieldMargin;
    WinSetWindowPos(hwnd, NULLHANDLE, static_cast<SHORT>(swp.x - m), static_cast<SHORT>(swp.y - m),
                    static_cast<SHORT>(swp.cx + 2 * m), static_cast<SHORT>(swp.cy + 2 * m), SWP_MOVE | SWP_SIZE);
}

void endTracking(HWND hwnd, FieldState& s) {
    s.tracking = false;
    // Released only if this window holds the capture, so a field that loses the focus does not
    // take it from another window.
    if (WinQueryCapture(HWND_DESKTOP, FALSE) == hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
}

// The cast to a signed value matters while the mouse is captured: a pointer 5 pels left of the
// window arrives as 0xFFFB and must be read as -5, not 65531.
SHORT mouseX(MPARAM mp1) { return static_cast<SHORT>(SHORT1FROMMP(mp1)); }

}  // namespace

MRESULT EntryFieldWndProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_CREATE: {
        FieldState& s = states().create(hwnd);
        s.model.setText(WindowTextOf(hwnd));
        // Comes after the state is made, so that a size message caused by the move would find it.
        if (styleOf(hwnd) & ES_MARGIN) growByMargin(hwnd);
        return 0;
    }
    case WM_DESTROY:
        if (WinQueryCapture(HWND_DESKTOP, FALSE) == hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
        states().erase(hwnd);
        return 0;
    }
    FieldState* s = states().find(hwnd);
    if (!s) return WinDefWindowProc(hwnd, msg, mp1, mp2);

    switch (msg) {
    case WM_PAINT:
        paint(hwnd, *s);
        return 0;

    case WM_TEXTCHANGED:
        s->model.setText(WindowTextOf(hwnd));
        if (hasFocus(hwnd)) s->model.selectAll();
        s->scroll = 0;
        s->changed = true;
        afterMove(hwnd, *s);
        return 0;

    case WM_SETFOCUS:
        if (SHORT1FROMMP(mp2)) {
            if (!s->focusByClick) s->model.selectAll();
            // Not afterMove, which would make the selection set by the focus the primary
            // selection.
            keepCaretVisible(hwnd, *s);
        } else {
            endTracking(hwnd, *s);
        }
        redraw(hwnd);
        return 0;

    case WM_ENABLE:
    case WM_SIZE:
        keepCaretVisible(hwnd, *s);
        redraw(hwnd);
        return 0;

    case WM_BUTTON1DOWN: {
        s->focusByClick = true;
        WinSetFocus(HWND_DESKTOP, hwnd);
        // Changing the focus runs other window code, which may destroy this field and its state,
        // so the old pointer is not used again until it has been looked up afresh.
        s = states().find(hwnd);
        if (!s) return TRUE;
        s->focusByClick = false;
        bool extend = (SHORT2FROMMP(mp2) & KC_SHIFT) != 0;
        // With Shift held, the selection extends to the click; otherwise the click drops it and
        // starts a new one for the drag.
        s->model.moveTo(positionAt(hwnd, *s, mouseX(mp1)), extend);
        s->tracking = true;
        WinSetCapture(HWND_DESKTOP, hwnd);
        afterMove(hwnd, *s);
        return TRUE;
    }
    case WM_MIDDLEBUTTONDOWN: {
        // The primary selection goes in where the pointer is.
        s->focusByClick = true;
        WinSetFocus(HWND_DESKTOP, hwnd);
        s = states().find(hwnd);
        if (!s) return TRUE;
        s->focusByClick = false;
        endTracking(hwnd, *s);
        s->model.moveTo(positionAt(hwnd, *s, mouseX(mp1)), false);
        afterMove(hwnd, *s);
        pasteText(hwnd, *s, PrimarySelectionGetText(pasteRoom(*s)));
        return TRUE;
    }
    case WM_MOUSEMOVE:
        if (s->tracking) {
            s->model.moveTo(positionAt(hwnd, *s, mouseX(mp1)), true);
            afterMove(hwnd, *s);
        }
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_BUTTON1UP:
        endTracking(hwnd, *s);
        return TRUE;
    case WM_BUTTON1DBLCLK:
        endTracking(hwnd, *s);
        s->model.selectAll();
        afterMove(hwnd, *s);
        return TRUE;
    case WM_CANCELMODE:
        endTracking(hwnd, *s);
        return 0;

    case WM_CHAR:
        if (handleKey(hwnd, *s, SHORT1FROMMP(mp1), SHORT1FROMMP(mp2), SHORT2FROMMP(mp2))) return TRUE;
        return WinDefWindowProc(hwnd, msg, mp1, mp2);

    case WM_QUERYDLGCODE:
        return DLGC_ENTRYFIELD;

    case EM_SETTEXTLIMIT:
        s->model.setLimit(SHORT1FROMMP(mp1));
        return TRUE;
    case EM_QUERYSEL:
        return MPFROM2SHORT(s->model.selectionStart(), s->model.selectionEnd());
    case EM_SETSEL:
        s->model.select(SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
        afterMove(hwnd, *s);
        return TRUE;
    case EM_QUERYCHANGED: {
        bool changed = s->changed;
        // Asking clears the mark, so the next query answers only for changes made since this one.
        s->changed = false;
        return changed ? TRUE : FALSE;
    }
    case EM_CUT:
        cutSelection(hwnd, *s);
        return TRUE;
    case EM_COPY:
        copySelection(hwnd, *s);
        return TRUE;
    case EM_PASTE:
        paste(hwnd, *s);
        return TRUE;
    case EM_CLEAR:
        clearSelection(hwnd, *s);
        return TRUE;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace vpm
