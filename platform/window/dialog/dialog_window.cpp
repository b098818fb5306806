/*
 * Creates dialog windows and runs them modally. CreateDialogWindow makes the hidden window,
 * registers a DialogRecord for it, puts DialogWndProc in front of the class's procedure, makes the
 * items and sends WM_INITDLG. RunModalDialog then shows the dialog and dispatches messages until
 * the record is marked dismissed or destroyed. The record is shared: the map drops it at
 * WM_DESTROY, while code still running keeps its own reference and reads the flags from that.
 */
#include "platform/window/dialog/dialog_window.h"

#include <cstdint>
#include <unordered_map>

#include "platform/window/controls/control_messages.h"
#include "platform/window/controls/control_paint.h"
#include "platform/window/dialog/dialog_navigation.h"
#include "platform/window/wm.h"

namespace vpm {

namespace {

// Dialog windows run on the main thread only.
std::unordered_map<HWND, std::shared_ptr<DialogRecord>>& records() {
    static std::unordered_map<HWND, std::shared_ptr<DialogRecord>> r;
    return r;
}

PCSZ classOf(const DialogItemLayout& item) {
    // A predefined class travels as a number in the pointer's low 16 bits, so class 3 becomes
    // 0xFFFF0003. The other form borrows the item's string.
    if (item.classNumber != 0) return reinterpret_cast<PCSZ>(static_cast<uintptr_t>(0xFFFF0000u | item.classNumber));
    return item.className.c_str();
}

PVOID ctlDataOf(const DialogItemLayout& item) {
    // Points into the layout's own bytes, so it is good only while the layout lives.
    return item.ctlData.empty() ? nullptr : const_cast<uint8_t*>(item.ctlData.data());
}

// Holds 40000 at 32767, where a plain cast would wrap it to -25536.
SHORT clampShort(int v) { return static_cast<SHORT>(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

// The dialog window's procedure: the program's dialog procedure sees every
// message; the record goes with WM_DESTROY.
MRESULT DialogWndProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    // This reference keeps the record alive through the call, even if the dialog procedure
    // destroys the window and the map entry goes.
    std::shared_ptr<DialogRecord> rec = FindDialog(hwnd);
    if (!rec) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    MRESULT r = rec->dialogProc ? rec->dialogProc(hwnd, msg, mp1, mp2) : WinDefDlgProc(hwnd, msg, mp1, mp2);
    // Removed only after the dialog procedure has seen WM_DESTROY, so FindDialog still works
    // inside its handler.
    if (msg == WM_DESTROY) {
        rec->destroyed = true;
        records().erase(hwnd);
    }
    return r;
}

// True for the ancestor itself as well. Follows parents, not owners, and gives up after 64 levels.
bool isInside(HWND ancestor, HWND hwnd) {
    for (int depth = 0; hwnd && depth < 64; depth++) {
        if (hwnd == ancestor) return true;
        HWND parent = WinQueryWindow(hwnd, QW_PARENT, FALSE);
        if (parent == HWND_DESKTOP || parent == HWND_OBJECT) return false;
        hwnd = parent;
    }
    return false;
}

// Tries the item the template names, then the first tab stop, then any focusable item, and at last
// the dialog window itself.
void giveInitialFocus(DialogRecord& rec) {
    std::vector<NavigationItem> nav = DialogNavigation(rec);
    int target = -1;
    if (rec.focusItem >= 0 && rec.focusItem < static_cast<int>(nav.size()) &&
        nav[static_cast<size_t>(rec.focusItem)].focusable)
        target = rec.focusItem;
    if (target < 0) target = FirstTabStop(nav);
    for (size_t i = 0; target < 0 && i < nav.size(); i++)
        if (nav[i].focusable) target = static_cast<int>(i);
    WinSetFocus(HWND_DESKTOP, target >= 0 ? rec.items[static_cast<size_t>(target)] : rec.hwnd);
}

}  // namespace

std::shared_ptr<DialogRecord> FindDialog(HWND hwnd) {
    // Windows belong to the main thread; from any other there is no dialog.
    if (!wm::OnMainThread()) return nullptr;
    auto it = records().find(hwnd);
    return it == records().end() ? nullptr : it->second;
}

PVOID DialogCreateParams(HWND dialog) {
    std::shared_ptr<DialogRecord> rec = FindDialog(dialog);
    return rec ? rec->createParams : nullptr;
}

bool IsFocusableItem(HWND hwnd) {
    if (!WinIsWindowVisible(hwnd) || !WinIsWindowEnabled(hwnd)) return false;
    // The control is asked through a message; one that answers 0 counts as focusable.
    return (WinSendMsg(hwnd, WM_QUERYDLGCODE, 0, 0) & DLGC_STATIC) == 0;
}

std::vector<NavigationItem> DialogNavigation(const DialogRecord& dialog) {
    std::vector<NavigationItem> nav;
    nav.reserve(dialog.items.size());
    // Missing items get an entry too, neither focusable nor styled, so that an index here is also
    // an index into dialog.items.
    for (HWND item : dialog.items) {
        NavigationItem n;
        n.focusable = item && IsFocusableItem(item);
        n.style = item ? WinQueryWindowULong(item, QWL_STYLE) : 0;
        nav.push_back(n);
    }
    return nav;
}

// Parents come before their children in the list, so a window inside nested items gives the
// outermost one.
int ItemIndexOf(const DialogRecord& dialog, HWND hwnd) {
    for (size_t i = 0; i < dialog.items.size(); i++)
        if (dialog.items[i] && isInside(dialog.items[i], hwnd)) return static_cast<int>(i);
    return -1;
}

HWND CreateDialogWindow(HWND parent, HWND owner, PFNWP proc, const DialogLayout& layout, PVOID createParams) {
    const DialogItemLayout& w = layout.window;
    // Hidden while its items are made and WM_INITDLG fills them.
    HWND dlg =
        WinCreateWindow(parent, classOf(w), w.text.c_str(), w.style & ~WS_VISIBLE, clampShort(w.x), clampShort(w.y),
                        clampShort(w.cx), clampShort(w.cy), owner, HWND_TOP, w.id, ctlDataOf(w), nullptr);
    if (!dlg) return NULLHANDLE;

    auto rec = std::make_shared<DialogRecord>();
    rec->hwnd = dlg;
    rec->dialogProc = proc;
    rec->createParams = createParams;
    rec->focusItem = layout.focusItem;
    // Registered before the subclassing, because DialogWndProc passes messages on to the default
    // procedure when it finds no record. The program's procedure sees nothing sent before this
    // point, WM_CREATE included.
    records()[dlg] = rec;
    rec->frameProc = WinSubclassWindow(dlg, DialogWndProc);

    for (const DialogItemLayout& item : layout.items) {
        // An item's parent must come earlier in the layout, since its handle is read from the
        // items made so far.
        HWND itemParent = item.parent < 0 ? dlg : rec->items[static_cast<size_t>(item.parent)];
        HWND hwnd = NULLHANDLE;
        // The first item ends up in front; an item under a missing parent
        // is missing too.
        if (itemParent)
            hwnd = WinCreateWindow(itemParent, classOf(item), item.text.c_str(), item.style, clampShort(item.x),
                                   clampShort(item.y), clampShort(item.cx), clampShort(item.cy), dlg, HWND_BOTTOM,
                                   item.id, ctlDataOf(item), nullptr);
        // A failed item is stored as 0, which keeps the indexes in step with the layout for parent
        // and focusItem.
        rec->items.push_back(hwnd);
        if (rec->destroyed) return NULLHANDLE;
    }

    HWND named = layout.focusItem >= 0 ? rec->items[static_cast<size_t>(layout.focusItem)] : NULLHANDLE;
    MRESULT focusSet = WinSendMsg(dlg, WM_INITDLG, named, 0);
    if (rec->destroyed) return NULLHANDLE;
    // A nonzero answer means the procedure has set the focus itself; otherwise RunModalDialog sets
    // it once the dialog is visible, as hidden items are not focusable.
    rec->focusPending = !focusSet;
    return dlg;
}

// Returns the dismissal result, or DID_ERROR when the dialog is unknown, destroyed undismissed or
// cut short by WM_QUIT. The window is gone afterwards in each case but the first.
USHORT RunModalDialog(HWND dialog) {
    std::shared_ptr<DialogRecord> rec = FindDialog(dialog);
    if (!rec) return DID_ERROR;
    HWND previousFocus = WinQueryFocus(HWND_DESKTOP, FALSE);

    // The owner's whole window stops taking input; it still paints.
    HWND owner = WinQueryWindow(dialog, QW_OWNER, FALSE);
    HWND ownerTop = owner ? TopLevelWindowOf(owner) : NULLHANDLE;
    bool disabledOwner = false;
    // An owner that is already disabled, say by an outer dialog, is left alone and so is not
    // enabled too early at the end.
    if (ownerTop && ownerTop != dialog && WinIsWindowEnabled(ownerTop)) {
        WinEnableWindow(ownerTop, FALSE);
        disabledOwner = true;
    }

    if (!rec->dismissed && !rec->destroyed) {
        WinShowWindow(dialog, TRUE);
        if (rec->focusPending) giveInitialFocus(*rec);
        rec->focusPending = false;
    }

    // The loop runs on the thread's one queue; the message calls take the
    // anchor block only as proof of connection, which the caller gave.
    QMSG qmsg{};
    while (!rec->dismissed && !rec->destroyed) {
        // Noted before each message, so FocusDialog can return to this item when the dialog gets
        // the focus back.
        if (HWND f = WinQueryFocus(HWND_DESKTOP, FALSE); f && f != dialog && isInside(dialog, f)) rec->lastFocus = f;
        if (!WinGetMsg(0, &qmsg, NULLHANDLE, 0, 0)) {
            // The program is ending: the loop outside must see WM_QUIT too.
            WinPostMsg(NULLHANDLE, WM_QUIT, qmsg.mp1, qmsg.mp2);
            break;
        }
        WinDispatchMsg(0, &qmsg);
    }

    USHORT result = rec->dismissed ? rec->result : static_cast<USHORT>(DID_ERROR);
    if (disabledOwner) WinEnableWindow(ownerTop, TRUE);
    // The focus goes back where it was before the dialog took it.
    if (previousFocus && !isInside(dialog, previousFocus)) WinSetFocus(HWND_DESKTOP, previousFocus);
    if (!rec->destroyed) WinDestroyWindow(dialog);
    return result;
}

}  // namespace vpm
