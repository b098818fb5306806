// Creating and destroying windows.
#include <algorithm>
#include <cstring>

#include "platform/graphics/device.h"
#include "platform/window/classes.h"
#include "platform/window/cp850_utf8.h"
#include "platform/window/geometry.h"
#include "platform/window/host.h"
#include "platform/window/messages.h"
#include "platform/window/window_table.h"
#include "platform/window/wm.h"
#include "platform/window/wm_internal.h"

namespace vpm {

namespace {

// The children list runs from front to back. With {A, B}, inserting behind A gives {A, new, B};
// HWND_TOP, or a sibling that is not in the list, puts the child in front.
void linkChild(Window* parent, HWND child, HWND insertBehind) {
    if (!parent) return;
    auto& c = parent->children;
    if (insertBehind == HWND_BOTTOM) {
        c.push_back(child);
        return;
    }
    auto it = std::find(c.begin(), c.end(), insertBehind);
    if (insertBehind != HWND_TOP && it != c.end()) {
        c.insert(it + 1, child);
        return;
    }
    // Append and rotate by one: {A, B, new} becomes {new, A, B}.
    c.push_back(child);
    std::rotate(c.begin(), c.end() - 1, c.end());
}

void unlinkChild(HWND parent, HWND child) {
    Window* p = FindWindow(parent);
    if (!p) return;
    p->children.erase(std::remove(p->children.begin(), p->children.end(), child), p->children.end());
}

// WM_DESTROY to the window, then the same for its children; the records
// stay until the whole tree has been told.
void tellDestroy(HWND hwnd) {
    Window* w = FindWindow(hwnd);
    if (!w) return;
    // Set before the message, so that a handler calling WinDestroyWindow on this window gets FALSE
    // and no new child can be created under it.
    w->destroying = true;
    WinSendMsg(hwnd, WM_DESTROY, 0, 0);
    // The handler may have changed the window table, so the record is looked up again rather than
    // used through the old pointer.
    w = FindWindow(hwnd);
    if (!w) return;
    // A copy, because the children's handlers may change the list during the walk.
    std::vector<HWND> children = w->children;
    for (HWND child : children) tellDestroy(child);
}

// Frees from the leaves up, after tellDestroy has told the whole tree. The record goes last, since
// the DC and the host are closed by its handle.
void freeTree(HWND hwnd) {
    Window* w = FindWindow(hwnd);
    if (!w) return;
    std::vector<HWND> children = w->children;
    for (HWND child : children) freeTree(child);
    CloseWindowDC(hwnd);
    if (w->host) DestroyHost(hwnd);
    FreeWindow(hwnd);
}

}  // namespace

HWND CreateWindowRecord(const CreateParams& p) {
    if (!wm::OnMainThread()) return NULLHANDLE;
    WindowClass cls;
    if (!LookupWindowClass(p.className, &cls)) return NULLHANDLE;
    bool topLevel = p.parent == HWND_DESKTOP;
    if (!topLevel && p.parent != HWND_OBJECT) {
        Window* parent = FindWindow(p.parent);
        if (!parent || parent->destroying) return NULLHANDLE;
    }
    Window* w = AllocateWindow();
    if (!w) return NULLHANDLE;
    HWND hwnd = w->hwnd;
    w->parent = p.parent;
    // An owner that does not exist is no owner.
    w->owner = FindWindow(p.owner) ? p.owner : 0;
    w->proc = cls.proc;
    w->classStyle = cls.style;
    // Shown only after creation, so WM_CREATE runs on a hidden window.
    w->style = p.style & ~WS_VISIBLE;
    w->id = p.id;
    if (p.text && reinterpret_cast<uintptr_t>(p.text) >= 0x10000) w->text = p.text;
    w->windowData.assign(cls.windowData, 0);
    w->createData = p.createData;
    w->x = p.x;
    w->y = p.y;
    w->cx = std::max(p.cx, 0);
    w->cy = std::max(p.cy, 0);
    if (!topLevel && p.parent != HWND_OBJECT) linkChild(FindWindow(p.parent), hwnd, p.insertBehind);

    if (topLevel) {
        display::HostSpec spec;
        if (p.host) {
            spec = *p.host;
        } else {
            int sw = 0, sh = 0;
            wm::Driver().screenSize(&sw, &sh);
            spec.x = w->x;
            spec.y = sh - (w->y + w->cy);
            spec.width = w->cx;
            spec.height = w->cy;
            // A dialog or message box: the size its layout gave it, which
            // tiling desktops take as the sign to float it.
            spec.fixedSize = !(p.style & FS_SIZEBORDER);
        }
        Window* owner = FindWindow(TopLevelOf(w->owner));
        if (owner && owner->host) spec.transientFor = owner->host->id;
        // Task switchers and title bars show the window's own text, else
        // its owner's (the templates' dialogs have no caption).
        if (!p.host) spec.titleUtf8 = Cp850ToUtf8(!w->text.empty() ? w->text : owner ? owner->text : std::string());
        if (!CreateHost(hwnd, spec)) {
            FreeWindow(hwnd);
            return NULLHANDLE;
        }
    }

    // A nonzero result from WM_CREATE refuses the window.
    MRESULT refused = WinSendMsg(hwnd, WM_CREATE, 0, 0);
    if (!FindWindow(hwnd)) return NULLHANDLE;
    if (refused) {
        WinDestroyWindow(hwnd);
        return NULLHANDLE;
    }
    if (p.afterCreate) {
        p.afterCreate(hwnd, p.context);
        if (!FindWindow(hwnd)) return NULLHANDLE;
    }
    w = FindWindow(hwnd);
    if (w->cx != 0 || w->cy != 0) WinSendMsg(hwnd, WM_SIZE, 0, MPFROM2SHORT(w->cx, w->cy));
    if (!FindWindow(hwnd)) return NULLHANDLE;
    UpdateDCTargets(hwnd);
    if (p.style & WS_VISIBLE) SetWindowVisible(hwnd, true);
    return FindWindow(hwnd) ? hwnd : NULLHANDLE;
}

// Only replaces the stored bytes; telling the window or repainting it is left to the caller.
bool StoreWindowText(HWND hwnd, const std::string& cp850) {
    Window* w = FindWindow(hwnd);
    if (!w || !wm::OnMainThread()) return false;
    w->text = cp850;
    return true;
}

PVOID WindowCreateData(HWND hwnd) {
    Window* w = FindWindow(hwnd);
    return w && wm::OnMainThread() ? w->createData : nullptr;
}

}  // namespace vpm

using namespace vpm;

HWND WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, SHORT x, SHORT y, SHORT cx,
                     SHORT cy, HWND hwndOwner, HWND hwndInsertBehind, USHORT id, PVOID pCtlData, PVOID) {
    CreateParams p;
    p.parent = hwndParent;
    p.className = pszClass;
    p.text = pszName;
    p.style = flStyle;
    p.x = x;
    p.y = y;
    p.cx = cx;
    p.cy = cy;
    p.owner = hwndOwner;
    p.insertBehind = hwndInsertBehind;
    p.id = id;
    p.createData = pCtlData;
    return CreateWindowRecord(p);
}

// Runs in two passes: tellDestroy sends WM_DESTROY while all records still exist, then freeTree
// removes them. A second call during the first pass returns FALSE through the destroying flag.
BOOL WinDestroyWindow(HWND hwnd) {
    if (!wm::OnMainThread()) return FALSE;
    Window* w = FindWindow(hwnd);
    if (!w || w->destroying) return FALSE;
    // Parent, top-level window and area are taken now, as they cannot be worked out once the
    // record is gone.
    HWND parent = w->parent;
    HWND top = TopLevelOf(hwnd);
    PelRect area = SurfaceArea(hwnd);
    // Off the screen first, so nothing half-destroyed is presented.
    if (w->host && w->host->shown) {
        wm::Driver().showHost(w->host->id, false);
        w->host->shown = false;
    }
    ForgetWindowInput(hwnd);
    tellDestroy(hwnd);
    if (!FindWindow(hwnd)) return TRUE;
    // Windows this one owned lose their owner rather than pointing at a
    // handle that goes stale.
    for (HWND other : AllWindows())
        if (Window* o = FindWindow(other); o && o->owner == hwnd) o->owner = 0;
    unlinkChild(parent, hwnd);
    // Read before freeTree, which removes the record that holds the host.
    bool hadHost = FindWindow(hwnd)->host != nullptr;
    freeTree(hwnd);
    if (hadHost) ActivateFocusHost();
    // What the window covered in its parent shows the parent again.
    if (parent != HWND_DESKTOP && parent != HWND_OBJECT && FindWindow(parent) && !area.empty() && top) {
        Window* t = FindWindow(top);
        // The area counts y down from the top of the top-level window, a RECTL up from its bottom.
        // With t->cy 100, rows 10 to 30 become yBottom 70 and yTop 90; a parent offset of 20 then
        // makes them 50 and 70.
        RECTL r{area.x0, t->cy - area.y1, area.x1, t->cy - area.y0};
        int ox = 0, oy = 0;
        OffsetInTopLevel(parent, &ox, &oy);
        r.xLeft -= ox;
        r.xRight -= ox;
        r.yBottom -= oy;
        r.yTop -= oy;
        InvalidateArea(parent, &r, true);
    }
    return TRUE;
}
