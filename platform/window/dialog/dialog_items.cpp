// The calls that reach a dialog's items by id.
#include <cstring>

#include "platform/win.h"

BOOL WinSetDlgItemText(HWND hwndDlg, USHORT idItem, PCSZ pszText) {
    HWND item = WinWindowFromID(hwndDlg, idItem);
    if (!item) return FALSE;
    return WinSetWindowText(item, pszText);
}

USHORT WinQueryDlgItemText(HWND hwndDlg, USHORT idItem, SHORT cchBufferMax, PSZ pchBuffer) {
    if (!pchBuffer || cchBufferMax <= 0) return 0;
    HWND item = WinWindowFromID(hwndDlg, idItem);
    if (!item) {
        pchBuffer[0] = 0;
        return 0;
    }
    // The whole text, as far as the buffer holds it with its zero byte.
    SHORT n = WinQueryWindowText(item, cchBufferMax, pchBuffer);
    return static_cast<USHORT>(n > 0 ? n : 0);
}

MRESULT WinSendDlgItemMsg(HWND hwndDlg, USHORT idItem, USHORT msg, MPARAM mp1, MPARAM mp2) {
    HWND item = WinWindowFromID(hwndDlg, idItem);
    return item ? WinSendMsg(item, msg, mp1, mp2) : 0;
}
