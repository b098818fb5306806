// WinDefDlgProc: what a dialog does with the messages its procedure passes
// on.
#include "platform/window/dialog/dialog_keys.h"
#include "platform/window/dialog/dialog_window.h"

using namespace vpm;

MRESULT WinDefDlgProc(HWND hwndDlg, USHORT msg, MPARAM mp1, MPARAM mp2) {
    std::shared_ptr<DialogRecord> rec = FindDialog(hwndDlg);
    if (!rec) return WinDefWindowProc(hwndDlg, msg, mp1, mp2);
    switch (msg) {
    case WM_INITDLG:
        // The dialog manager chooses the focus.
        return FALSE;

    case WM_CHAR:
        // A key the items did not use ends here; it never reaches the
        // window that owns the dialog.
        return HandleDialogKey(*rec, mp1, mp2) ? TRUE : FALSE;

    case WM_COMMAND:
        // Commands mean something only to the dialog's own procedure.
        return 0;

    case WM_CLOSE:
        // Closing a dialog is cancelling it, not ending the program.
        WinSendMsg(hwndDlg, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
        return 0;

    case WM_SETFOCUS:
        // The focus given to the dialog window goes on to one of its items.
        if (SHORT1FROMMP(mp2)) FocusDialog(*rec);
        return 0;
    }
    if (rec->frameProc) return rec->frameProc(hwndDlg, msg, mp1, mp2);
    return WinDefWindowProc(hwndDlg, msg, mp1, mp2);
}
