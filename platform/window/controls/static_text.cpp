/*
 * Paints labels, filled rectangles, icons and group boxes, chosen by the low byte of the window
 * style. No state is kept per window: style, text and enabled state are read anew at each paint,
 * so a change of text or enabling only has to invalidate the window.
 */
#include "platform/window/controls/static_text.h"

#include <string>

#include "platform/gpi.h"
#include "platform/graphics/text.h"
#include "platform/window/controls/control_messages.h"
#include "platform/window/controls/control_paint.h"
#include "platform/window/controls/system_icon.h"
#include "platform/window/controls/window_text.h"
#include "platform/window/messages.h"

namespace vpm {

namespace {

// The low byte of the style selects what is drawn; drawText takes its DT_* flags from the same
// style word.
constexpr ULONG kKindMask = 0x00FF;
// The DT_* bits a static text takes from its style.
constexpr USHORT kTextFlagMask =
    DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM | DT_HALFTONE | DT_MNEMONIC | DT_WORDBREAK;

void drawText(HWND hwnd, ControlPainter& p, ULONG style) {
    std::string text = WindowTextOf(hwnd);
    if (text.empty()) return;
    USHORT flags = static_cast<USHORT>(style & kTextFlagMask);
    // A disabled label is drawn in halftone even if its style does not ask for it.
    if (!WinIsWindowEnabled(hwnd)) flags |= DT_HALFTONE;
    RECTL rcl{0, 0, p.width(), p.height()};
    // A length of -1 means the text ends at its zero byte, which std::string supplies.
    WinDrawText(p.hps(), -1, text.data(), &rcl, CLR_BLACK, CLR_PALEGRAY, flags);
}

void paint(HWND hwnd) {
    ControlPainter p(hwnd);
    ULONG style = WinQueryWindowULong(hwnd, QWL_STYLE);
    int w = p.width(), h = p.height();
    switch (style & kKindMask) {
    case SS_FGNDRECT:
        p.fill(0, 0, w, h, ui::kText);
        return;
    case SS_HALFTONERECT:
        p.fill(0, 0, w, h, ui::kShadow);
        return;
    case SS_BKGNDRECT:
        p.fill(0, 0, w, h, ui::kFace);
        return;
    case SS_ICON:
        p.fill(0, 0, w, h, ui::kFace);
        DrawSystemIcon(p, SystemIconFromName(WindowTextOf(hwnd).c_str()));
        return;
    case SS_GROUPBOX: {
        p.fill(0, 0, w, h, ui::kFace);
        // The outline runs through the middle of the caption's line.
        int mid = text::SystemFont().lineHeight / 2;
        p.outline(0, mid, w, h, ui::kShadow);
        std::string caption = WindowTextOf(hwnd);
        if (!caption.empty()) {
            int cw = text::TextWidth(caption.data(), static_cast<int>(caption.size()));
            int x = text::SystemFont().avgCharWidth;
            // Wipes the outline behind the caption, with 2 pels to spare on each side. It has to
            // come after the outline and before the text, or the line would run through the
            // letters.
            p.fill(x - 2, 0, x + cw + 2, text::SystemFont().lineHeight, ui::kFace);
            p.text(x, text::SystemFont().ascent, caption, WinIsWindowEnabled(hwnd) ? ui::kText : ui::kDisabledText, 0,
                   0, w, h);
        }
        return;
    }
    case SS_TEXT:
        p.fill(0, 0, w, h, ui::kFace);
        drawText(hwnd, p, style);
        return;
    default:
        // Kinds not handled above still clear their area, so no old pixels remain.
        p.fill(0, 0, w, h, ui::kFace);
        return;
    }
}

}  // namespace

MRESULT StaticTextWndProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_PAINT:
        paint(hwnd);
        return 0;
    case WM_TEXTCHANGED:
    case WM_ENABLE:
        WinInvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_QUERYDLGCODE:
        return DLGC_STATIC;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace vpm
