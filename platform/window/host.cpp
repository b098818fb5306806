// Host windows and presenting their surfaces.
#include "platform/window/host.h"

#include <algorithm>

#include "platform/window/window_table.h"
#include "platform/window/wm.h"

namespace vpm {

namespace {

// A surface always has a pel, so a window of width or height 0 still has
// one to clip against; its own area stays empty.
int atLeastOne(int v) { return std::max(v, 1); }

}  // namespace

bool CreateHost(HWND hwnd, const display::HostSpec& spec) {
    Window* w = FindWindow(hwnd);
    if (!w) return false;
    auto host = std::make_shared<HostState>();
    host->id = wm::Driver().createHost(spec);
    if (host->id == 0) return false;
    PelRect placed;
    if (wm::Driver().hostRect(host->id, &placed)) {
        // The driver (or the shell behind it) may have chosen the place.
        int sw = 0, sh = 0;
        wm::Driver().screenSize(&sw, &sh);
        w->x = placed.x0;
        w->y = sh - placed.y1;
        w->cx = placed.width();
        w->cy = placed.height();
    }
    host->surface = std::make_shared<Surface>(atLeastOne(w->cx), atLeastOne(w->cy), 0x00FFFFFFu);
    host->surface->setListener([] { wm::Driver().wake(); });
    w->host = host;
    return true;
}

void DestroyHost(HWND hwnd) {
    Window* w = FindWindow(hwnd);
    if (!w || !w->host) return;
    {
        std::lock_guard lock(w->host->surface->mutex());
        w->host->surface->setListener(nullptr);
    }
    wm::Driver().destroyHost(w->host->id);
    w->host.reset();
}

void ResizeHostSurface(HWND hwnd) {
    Window* w = FindWindow(hwnd);
    if (!w || !w->host) return;
    Surface& s = *w->host->surface;
    std::lock_guard lock(s.mutex());
    if (s.logicalWidth() != atLeastOne(w->cx) || s.logicalHeight() != atLeastOne(w->cy)) {
        s.resize(atLeastOne(w->cx), atLeastOne(w->cy), 0x00FFFFFFu);
        s.markDirtyDevice(s.bounds());
    }
}

void SetHostMinimumSize(HWND hwnd, int width, int height) {
    Window* w = FindWindow(hwnd);
    if (w && w->host) wm::Driver().setHostMinimumSize(w->host->id, width, height);
}

void ForcePresent(HWND topLevel, const PelRect& area) {
    Window* w = FindWindow(topLevel);
    if (!w || !w->host) return;
    w->host->forced = Union(w->host->forced, area);
}

void SetOverlay(HWND topLevel, std::shared_ptr<Surface> overlay, const PelRect& rect) {
    Window* w = FindWindow(topLevel);
    if (!w || !w->host) return;
    ForcePresent(topLevel, w->host->overlayRect);
    w->host->overlay = std::move(overlay);
    w->host->overlayRect = w->host->overlay ? rect : PelRect{};
    ForcePresent(topLevel, w->host->overlayRect);
}

bool PresentPending() {
    for (HWND hwnd : AllWindows()) {
        Window* w = FindWindow(hwnd);
        if (!w || !w->host || !w->host->shown) continue;
        if (!w->host->forced.empty()) return true;
    }
    return false;
}

void PresentAll() {
    for (HWND hwnd : AllWindows()) {
        Window* w = FindWindow(hwnd);
        if (!w || !w->host || !w->host->shown) continue;
        HostState& h = *w->host;
        PelRect dirty = h.forced;
        h.forced = PelRect{};
        {
            // Both locks for the copy only: the drawing thread may go on
            // into the surface while the display server takes the frame.
            Surface& s = *h.surface;
            std::lock_guard lock(s.mutex());
            PelRect changed;
            if (s.takeDirty(&changed)) dirty = Union(dirty, changed);
            if (h.presentedWidth != s.width() || h.presentedHeight != s.height()) {
                dirty = s.bounds();
                h.presentedWidth = s.width();
                h.presentedHeight = s.height();
            }
            dirty = Intersect(dirty, s.bounds());
            if (dirty.empty()) continue;
            display::Frame frame;
            frame.pels = s.row(0);
            frame.pitch = s.pitch();
            frame.width = s.width();
            frame.height = s.height();
            std::unique_lock<std::mutex> overlayLock;
            if (h.overlay) {
                overlayLock = std::unique_lock(h.overlay->mutex());
                frame.overlay = h.overlay->row(0);
                frame.overlayPitch = h.overlay->pitch();
                // Never more of it than the overlay has.
                frame.overlayRect = Intersect(
                    h.overlayRect, PelRect{h.overlayRect.x0, h.overlayRect.y0, h.overlayRect.x0 + h.overlay->width(),
                                           h.overlayRect.y0 + h.overlay->height()});
            }
            wm::Driver().present(h.id, frame, dirty);
        }
        wm::Driver().showPresented(h.id, dirty);
    }
}

}  // namespace vpm
