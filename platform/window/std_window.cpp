// WinCreateStdWindow: the frame with its host decorations, its menu from
// the program's resources and the client window.
#include <vector>

#include "platform/window/classes.h"
#include "platform/window/cp850_utf8.h"
#include "platform/window/messages.h"
#include "platform/window/resources.h"
#include "platform/window/window_table.h"
#include "platform/window/wm.h"
#include "platform/window/wm_internal.h"

using namespace vpm;

namespace {

// The action bar from menu resource id; false (no menu) when the program
// has none or it does not parse.
bool loadMenu(USHORT id, std::vector<MenuItemDef>* bar) {
    const uint8_t* data = nullptr;
    size_t size = 0;
    if (!FindResource(RT_MENU, id, &data, &size)) return false;
    return ParseMenuTemplate(data, size, bar);
}

}  // namespace

// Works in a fixed order: check the client class, create the frame hidden, add menu and client,
// lay out, then show. Returns the frame's handle, or NULLHANDLE off the main thread or when the
// frame or client cannot be made.
HWND WinCreateStdWindow(HWND hwndParent, ULONG flStyle, PULONG pflCreateFlags, PCSZ pszClientClass, PCSZ pszTitle,
                        ULONG flStyleClient, HMODULE, USHORT idResources, HWND* phwndClient) {
    if (!wm::OnMainThread()) return NULLHANDLE;
    ULONG fcf = pflCreateFlags ? *pflCreateFlags : 0;
    // The predefined test comes first because such a class name may be a number in pointer form,
    // which must not be read as a string. A null or empty name means no client.
    bool hasClient = pszClientClass && (PredefinedClassNumber(pszClientClass) || *pszClientClass);
    WindowClass clientClass;
    // Checked before anything is created, so an unknown class leaves no frame to destroy.
    if (hasClient && !LookupWindowClass(pszClientClass, &clientClass)) return NULLHANDLE;

    display::HostSpec spec;
    spec.decorated = (fcf & (FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON)) != 0;
    spec.shellPosition = (fcf & FCF_SHELLPOSITION) != 0;
    spec.taskList = (fcf & FCF_TASKLIST) != 0;
    spec.titleUtf8 = Cp850ToUtf8(pszTitle ? pszTitle : "");

    CreateParams fp;
    fp.parent = hwndParent;
    fp.className = WC_FRAME;
    fp.text = pszTitle;
    fp.style = flStyle & ~WS_VISIBLE;  // shown once its children are in place
    // Only a frame directly on the desktop gets a host; under any other parent the decoration
    // flags have no effect.
    fp.host = hwndParent == HWND_DESKTOP ? &spec : nullptr;
    HWND frame = CreateWindowRecord(fp);
    if (!frame) return NULLHANDLE;

    std::vector<MenuItemDef> bar;
    // A menu that cannot be loaded is no error: the frame goes on without one.
    if ((fcf & FCF_MENU) && loadMenu(idResources, &bar)) {
        CreateParams mp;
        mp.parent = frame;
        mp.className = WC_MENU;
        mp.style = WS_VISIBLE;
        mp.owner = frame;
        mp.id = FID_MENU;
        // Points at a local, so it is good only until this function returns.
        mp.createData = &bar;
        CreateWindowRecord(mp);
    }
    if (hasClient) {
        CreateParams cp;
        cp.parent = frame;
        cp.className = pszClientClass;
        cp.style = flStyleClient | WS_VISIBLE;
        cp.owner = frame;
        cp.id = FID_CLIENT;
        HWND client = CreateWindowRecord(cp);
        if (!client) {
            // *phwndClient is left unwritten on this path.
            WinDestroyWindow(frame);
            return NULLHANDLE;
        }
        if (phwndClient) *phwndClient = client;
    } else if (phwndClient) {
        *phwndClient = NULLHANDLE;
    }
    // Window procedures run during creation can destroy the frame, so its handle is looked up
    // again before layout.
    if (!FindWindow(frame)) return NULLHANDLE;
    LayoutFrame(frame);
    if (fcf & FCF_SIZEBORDER) SetFrameTrackingMinimum(frame);
    if (flStyle & WS_VISIBLE) {
        SetWindowVisible(frame, true);
        // Asked for by id, since the client may have gone by now.
        if (HWND client = WinWindowFromID(frame, FID_CLIENT)) WinSetFocus(HWND_DESKTOP, client);
    }
    return FindWindow(frame) ? frame : NULLHANDLE;
}
