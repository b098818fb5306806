/*
 * Turns key messages into focus moves, a cancel command or a button click. HandleDialogKey takes a
 * snapshot of the items with DialogNavigation, lets the navigation functions pick an index, and
 * sets the focus to that item. Indexes refer to the dialog's item list throughout, with -1 for no
 * item. FocusDialog uses the same search when no earlier focus can be restored.
 */
#include "platform/window/dialog/dialog_keys.h"

#include "platform/window/controls/control_messages.h"
#include "platform/window/dialog/dialog_navigation.h"

namespace vpm {

namespace {

// Focus on a window nested inside an item counts as that item; -1 when it is outside all of them.
int focusedIndex(const DialogRecord& dialog) { return ItemIndexOf(dialog, WinQueryFocus(HWND_DESKTOP, FALSE)); }

void focusIndex(const DialogRecord& dialog, int index) {
    if (index >= 0) WinSetFocus(HWND_DESKTOP, dialog.items[static_cast<size_t>(index)]);
}

void cancel(const DialogRecord& dialog) {
    WinSendMsg(dialog.hwnd, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
}

// Enter presses the default push button, when the dialog has one.
bool pressDefault(const DialogRecord& dialog) {
    for (HWND item : dialog.items) {
        // Items that could not be created are 0 in the list and are skipped, as are hidden or
        // disabled buttons. The first match in item order wins.
        if (!item || !WinIsWindowVisible(item) || !WinIsWindowEnabled(item)) continue;
        if (WinSendMsg(item, WM_QUERYDLGCODE, 0, 0) & DLGC_DEFAULT) {
            WinSendMsg(item, BM_CLICK, 0, 0);
            return true;
        }
    }
    return false;
}

}  // namespace

void FocusDialog(DialogRecord& dialog) {
    // The remembered window may have been hidden, disabled or destroyed since, so it is tested
    // again before it gets the focus.
    if (dialog.lastFocus && ItemIndexOf(dialog, dialog.lastFocus) >= 0 && IsFocusableItem(dialog.lastFocus)) {
        WinSetFocus(HWND_DESKTOP, dialog.lastFocus);
        return;
    }
    focusIndex(dialog, FirstTabStop(DialogNavigation(dialog)));
}

bool HandleDialogKey(DialogRecord& dialog, MPARAM mp1, MPARAM mp2) {
    USHORT fs = SHORT1FROMMP(mp1);
    // Only key presses with a virtual key count; acting on the release too would move the focus
    // twice for one keystroke.
    if ((fs & KC_KEYUP) || !(fs & KC_VIRTUALKEY)) return false;
    USHORT vk = SHORT2FROMMP(mp2);
    bool shift = fs & KC_SHIFT, ctrl = fs & KC_CTRL;
    if (fs & KC_ALT) return false;
    switch (vk) {
    case VK_TAB:
    case VK_BACKTAB: {
        if (ctrl) return false;
        bool backward = vk == VK_BACKTAB || shift;
        // With the focus on no item the index is -1, and the search starts at the first item, or
        // at the last going backward.
        focusIndex(dialog, NextTabStop(DialogNavigation(dialog), focusedIndex(dialog), backward));
        return true;
    }
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
        int current = focusedIndex(dialog);
        // Arrows need a focused item, since without one there is no group to move in.
        if (current < 0) return false;
        bool backward = vk == VK_LEFT || vk == VK_UP;
        focusIndex(dialog, NextInGroup(DialogNavigation(dialog), current, backward));
        return true;
    }
    case VK_ESC:
        cancel(dialog);
        return true;
    case VK_NEWLINE:
    case VK_ENTER:
        return pressDefault(dialog);
    }
    return false;
}

}  // namespace vpm
