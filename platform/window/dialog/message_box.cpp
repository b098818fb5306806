// WinMessageBox: a small modal dialog with a heading, an icon, the text and
// its buttons.
#include "platform/window/controls/control_paint.h"
#include "platform/window/dialog/dialog_window.h"
#include "platform/window/dialog/message_box_layout.h"

namespace vpm {

namespace {

MRESULT MessageBoxProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_COMMAND) {
        switch (SHORT1FROMMP(mp1)) {
        case DID_OK:
            WinDismissDlg(hwnd, MBID_OK);
            return 0;
        case DID_CANCEL:
            // Esc with no Cancel button closes the box as OK does.
            WinDismissDlg(hwnd, WinWindowFromID(hwnd, DID_CANCEL) ? MBID_CANCEL : MBID_OK);
            return 0;
        }
        return 0;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

// Over the owner's window when there is one, else in the middle of the
// screen.
MessageBoxPlace placeFor(HWND owner) {
    MessageBoxPlace place;
    RECTL screen{};
    WinQueryWindowRect(HWND_DESKTOP, &screen);
    place.screenWidth = static_cast<int>(screen.xRight);
    place.screenHeight = static_cast<int>(screen.yTop);
    place.centreX1 = place.screenWidth;
    place.centreY1 = place.screenHeight;
    HWND top = owner ? TopLevelWindowOf(owner) : NULLHANDLE;
    SWP swp{};
    if (top && WinIsWindowVisible(top) && WinQueryWindowPos(top, &swp)) {
        place.centreX0 = swp.x;
        place.centreY0 = swp.y;
        place.centreX1 = swp.x + swp.cx;
        place.centreY1 = swp.y + swp.cy;
    }
    return place;
}

}  // namespace

}  // namespace vpm

using namespace vpm;

// The box is placed in screen pels, so its parent is always the desktop.
USHORT WinMessageBox(HWND, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, USHORT idWindow, USHORT flStyle) {
    DialogLayout layout =
        LayoutMessageBox(pszText ? pszText : "", pszCaption ? pszCaption : "", idWindow, flStyle, placeFor(hwndOwner));
    HWND box = CreateDialogWindow(HWND_DESKTOP, hwndOwner, MessageBoxProc, layout, nullptr);
    return box ? RunModalDialog(box) : static_cast<USHORT>(MBID_ERROR);
}
