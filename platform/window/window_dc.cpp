#include "platform/window/window_dc.h"

#include "platform/window/geometry.h"
#include "platform/window/host.h"
#include "platform/window/window_table.h"
#include "platform/window/wm.h"
#include "platform/window/wm_internal.h"

namespace vpm {

void UpdateDCTargets(HWND hwnd) {
    Window* w = FindWindow(hwnd);
    if (!w) return;
    if (w->dc) {
        Window* top = FindWindow(TopLevelOf(hwnd));
        // A hidden window keeps a target with no area, so drawing into it
        // lands nowhere instead of failing.
        if (top && top->host)
            w->dc->setTarget(top->host->surface, IsShowing(hwnd) ? SurfaceArea(hwnd) : PelRect{});
        else
            w->dc->clearTarget();
    }
    std::vector<HWND> children = w->children;
    for (HWND child : children) UpdateDCTargets(child);
}

void CloseWindowDC(HWND hwnd) {
    Window* w = FindWindow(hwnd);
    if (!w || !w->dc) return;
    w->dc->clearTarget();
    UnregisterDeviceContext(w->hdc);
    w->dc.reset();
    w->hdc = 0;
}

}  // namespace vpm

using namespace vpm;

HDC WinOpenWindowDC(HWND hwnd) {
    if (!wm::OnMainThread()) return NULLHANDLE;
    Window* w = FindWindow(hwnd);
    if (!w) return NULLHANDLE;
    // One context per window: asking again gives the same one.
    if (!w->dc) {
        auto dc = std::make_shared<WindowDC>();
        HDC hdc = RegisterDeviceContext(dc);
        if (!hdc) return NULLHANDLE;
        w->dc = dc;
        w->hdc = hdc;
        UpdateDCTargets(hwnd);
    }
    return w->hdc;
}
