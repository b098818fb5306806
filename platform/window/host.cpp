// Host windows and presenting their surfaces.
#include "platform/window/host.h"

#include <algorithm>
#include <cstring>

#include "platform/window/window_table.h"
#include "platform/window/wm.h"

namespace vpm {

namespace {

// A surface always has a pel, so a window of width or height 0 still has
// one to clip against; its own area stays empty.
int atLeastOne(int v) { return std::max(v, 1); }

void copyRows(const Surface& s, std::vector<uint32_t>& into, const PelRect& r) {
    for (int y = r.y0; y < r.y1; y++)
        std::memcpy(&into[static_cast<size_t>(y) * static_cast<size_t>(s.width()) + static_cast<size_t>(r.x0)],
                    s.row(y) + r.x0, sizeof(uint32_t) * static_cast<size_t>(r.width()));
}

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
    if (s.width() != atLeastOne(w->cx) || s.height() != atLeastOne(w->cy)) {
        s.resize(atLeastOne(w->cx), atLeastOne(w->cy), 0x00FFFFFFu);
        s.markDirty(s.bounds());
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
        int width, height;
        {
            Surface& s = *h.surface;
            std::lock_guard lock(s.mutex());
            PelRect changed;
            if (s.takeDirty(&changed)) dirty = Union(dirty, changed);
            width = s.width();
            height = s.height();
            size_t need = static_cast<size_t>(width) * static_cast<size_t>(height);
            if (h.composed.size() != need) {
                // A new size: everything goes to the screen again.
                h.composed.assign(need, 0);
                dirty = s.bounds();
            }
            dirty = Intersect(dirty, s.bounds());
            if (dirty.empty()) continue;
            copyRows(s, h.composed, dirty);
        }
        if (h.overlay) {
            Surface& o = *h.overlay;
            std::lock_guard lock(o.mutex());
            PelRect over = Intersect(Intersect(h.overlayRect, dirty), PelRect{0, 0, width, height});
            for (int y = over.y0; y < over.y1; y++) {
                int oy = y - h.overlayRect.y0;
                if (oy < 0 || oy >= o.height()) continue;
                for (int x = over.x0; x < over.x1; x++) {
                    int ox = x - h.overlayRect.x0;
                    if (ox < 0 || ox >= o.width()) continue;
                    h.composed[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                        o.row(oy)[ox];
                }
            }
        }
        wm::Driver().present(h.id, h.composed.data(), width, height, dirty);
    }
}

}  // namespace vpm
