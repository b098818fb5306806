// The dialog manager's record of each dialog window, and the two halves of
// a modal dialog: creating it (its window, its items, WM_INITDLG) and
// running it (owner disabled, modal loop until WinDismissDlg, owner
// enabled again, window destroyed).
#pragma once

#include <memory>
#include <vector>

#include "platform/win.h"
#include "platform/window/dialog/dialog_layout.h"
#include "platform/window/dialog/dialog_navigation.h"

namespace vpm {

struct DialogRecord {
    HWND hwnd = 0;
    PFNWP dialogProc = nullptr;  // the program's procedure
    PFNWP frameProc = nullptr;   // the window's own class procedure, for default handling
    std::vector<HWND> items;     // in item order (0 where an item could not be made)
    PVOID createParams = nullptr;
    HWND lastFocus = 0;         // the item that last had the focus
    bool focusPending = false;  // WM_INITDLG left the focus to the dialog manager
    int focusItem = -1;         // the template's focus item, index into items
    bool dismissed = false;
    USHORT result = DID_ERROR;
    bool destroyed = false;
};

// The record of a dialog window; null for any other window.
std::shared_ptr<DialogRecord> FindDialog(HWND hwnd);

// Creates the dialog (hidden) with its items as children, owned by owner,
// subclassed to proc, and sends it WM_INITDLG. 0 when the dialog window
// cannot be made; an item whose class is unknown is left out.
HWND CreateDialogWindow(HWND parent, HWND owner, PFNWP proc, const DialogLayout& layout, PVOID createParams);

// Shows the dialog, gives the focus to its first tab stop when WM_INITDLG
// left that to the dialog manager, and runs messages until the dialog is
// dismissed or destroyed or WM_QUIT arrives (which is posted again for the
// loop outside). Meanwhile the top-level window of the dialog's owner is
// disabled. Destroys the dialog; returns the result given to WinDismissDlg
// (DID_ERROR when it ended any other way).
USHORT RunModalDialog(HWND dialog);

// What the dialog's creator passed as creation data (WM_INITDLG's second
// parameter is 32 bits and cannot hold a pointer, so it is 0 there).
PVOID DialogCreateParams(HWND dialog);

// Whether a window may take the focus as a dialog item: showing, enabled,
// and not a static text.
bool IsFocusableItem(HWND hwnd);

// The dialog's items as the focus moves see them.
std::vector<NavigationItem> DialogNavigation(const DialogRecord& dialog);

// The item of the dialog that holds hwnd (hwnd itself, or the item that
// is its ancestor), as an index into items; -1 when none does.
int ItemIndexOf(const DialogRecord& dialog, HWND hwnd);

}  // namespace vpm
