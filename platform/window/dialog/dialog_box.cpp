// WinDlgBox and WinDismissDlg: a dialog from the program's template.
#include "platform/window/dialog/dialog_box.h"

#include "platform/window/dialog/dialog_window.h"
#include "platform/window/resources.h"

namespace vpm {

HWND LoadDialog(HWND parent, HWND owner, PFNWP proc, USHORT id, PVOID createParams) {
    const uint8_t* data = nullptr;
    size_t size = 0;
    DialogTemplateDef def;
    // The parse runs only once the resource is found, so it never sees the null data pointer.
    if (!FindResource(RT_DIALOG, id, &data, &size) || !ParseDialogTemplate(data, size, &def)) return NULLHANDLE;
    return CreateDialogFromTemplate(parent, owner, proc, def, createParams);
}

// The layout lives only for this call, while CreateDialogWindow works with pointers into its
// strings and control data.
HWND CreateDialogFromTemplate(HWND parent, HWND owner, PFNWP proc, const DialogTemplateDef& def, PVOID createParams) {
    DialogLayout layout;
    if (!LayoutDialogTemplate(def, SystemDialogUnits(), &layout)) return NULLHANDLE;
    return CreateDialogWindow(parent, owner, proc, layout, createParams);
}

// A dialog that could not be made gives DID_ERROR. Otherwise RunModalDialog also destroys the
// window, so the handle is not used again here.
USHORT DialogBoxFromTemplate(HWND parent, HWND owner, PFNWP proc, const DialogTemplateDef& def, PVOID createParams) {
    HWND dlg = CreateDialogFromTemplate(parent, owner, proc, def, createParams);
    return dlg ? RunModalDialog(dlg) : static_cast<USHORT>(DID_ERROR);
}

}  // namespace vpm

// The module handle is ignored: templates are looked up by id alone.
USHORT WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE, USHORT idDlg, PVOID pCreateParams) {
    HWND dlg = vpm::LoadDialog(hwndParent, hwndOwner, pfnDlgProc, idDlg, pCreateParams);
    return dlg ? vpm::RunModalDialog(dlg) : static_cast<USHORT>(DID_ERROR);
}

// Only marks the record. RunModalDialog tests the flag after each dispatched message, returns the
// result and destroys the window. Dismissing again before that replaces the result; dismissing
// during WM_INITDLG means the dialog is never shown.
BOOL WinDismissDlg(HWND hwndDlg, USHORT usResult) {
    std::shared_ptr<vpm::DialogRecord> rec = vpm::FindDialog(hwndDlg);
    if (!rec || rec->destroyed) return FALSE;
    rec->result = usResult;
    rec->dismissed = true;
    // Gone from the screen at once; the modal loop ends after the message
    // being handled now.
    WinShowWindow(hwndDlg, FALSE);
    return TRUE;
}
