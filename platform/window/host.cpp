// Host windows and presenting their surfaces.
#include "platform/window/host.h"

#include <algorithm>
#include <new>
#include <utility>

#include "platform/graphics/pel_memory.h"
#include "platform/graphics/few_areas.h"
#include "platform/window/window_table.h"
#include "platform/window/wm.h"

namespace vpm {

namespace {

// A surface always has a pel, so a window of width or height 0 still has
// one to clip against; its own area stays empty.
int atLeastOne(int v) { return std::max(v, 1); }

std::chrono::milliseconds pacedInterval = kPacedPresentInterval;

}  // namespace

HostState::~HostState() {
    if (!surface) return;
    std::lock_guard lock(surface->mutex());
    surface->attachDamage(nullptr);
}

std::chrono::milliseconds PacedPresentInterval() { return pacedInterval; }
void SetPacedPresentInterval(std::chrono::milliseconds interval) { pacedInterval = interval; }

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
    try {
        host->surface =
            std::make_shared<Surface>(atLeastOne(w->cx), atLeastOne(w->cy), 0x00FFFFFFu, wm::Driver().scale());
    } catch (const std::bad_alloc&) {
        ExitForMissingPels("a window surface", atLeastOne(w->cx), atLeastOne(w->cy));
    }
    host->damage.setListener([] { wm::Driver().wake(); });
    {
        std::lock_guard lock(host->surface->mutex());
        host->surface->attachDamage(&host->damage);
    }
    w->host = host;
    return true;
}

void DestroyHost(HWND hwnd) {
    Window* w = FindWindow(hwnd);
    if (!w || !w->host) return;
    {
        // Drawing into the surface from now on tells nobody.
        std::lock_guard lock(w->host->surface->mutex());
        w->host->surface->attachDamage(nullptr);
    }
    if (w->host->popup) wm::Driver().destroyHost(w->host->popup);
    wm::Driver().destroyHost(w->host->id);
    w->host.reset();
}

void ResizeHostSurface(HWND hwnd) {
    Window* w = FindWindow(hwnd);
    if (!w || !w->host) return;
    Surface& s = *w->host->surface;
    std::lock_guard lock(s.mutex());
    if (s.logicalWidth() != atLeastOne(w->cx) || s.logicalHeight() != atLeastOne(w->cy)) {
        try {
            s.resize(atLeastOne(w->cx), atLeastOne(w->cy), 0x00FFFFFFu);
        } catch (const std::bad_alloc&) {
            ExitForMissingPels("a window surface", atLeastOne(w->cx), atLeastOne(w->cy));
        }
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

namespace {

// The popup's place on the screen (logical, y downward): its window's
// usable area plus its place in the window.
bool popupScreenRect(HostState& h, const PelRect& rect, PelRect* out) {
    PelRect at;
    if (!wm::Driver().hostRect(h.id, &at)) return false;
    *out = PelRect{at.x0 + rect.x0, at.y0 + rect.y0, at.x0 + rect.x1, at.y0 + rect.y1};
    return true;
}

void setPopup(HostState& h, std::shared_ptr<Surface> overlay, const PelRect& rect) {
    display::DisplayDriver& d = wm::Driver();
    if (!overlay) {
        if (h.popup) d.destroyHost(h.popup);
        h.popup = 0;
        h.overlay.reset();
        h.overlayRect = PelRect{};
        return;
    }
    PelRect screen;
    if (!popupScreenRect(h, rect, &screen)) return;
    if (!h.popup) {
        display::HostSpec spec;
        spec.popup = true;
        spec.transientFor = h.id;
        spec.x = screen.x0;
        spec.y = screen.y0;
        spec.width = screen.width();
        spec.height = screen.height();
        h.popup = d.createHost(spec);
        if (!h.popup) return;
        d.showHost(h.popup, true);
    } else {
        d.setHostRect(h.popup, screen.x0, screen.y0, screen.width(), screen.height());
    }
    h.overlay = std::move(overlay);
    h.overlayRect = rect;
    h.popupStale = true;
}

// What a present of the host sends, in device pels, and forgets: the
// rows that changed, joined into a few rectangles, and the area forced
// (an expose, a menu); the whole surface when its size is new (the first
// frame, a resize), or when asked to. With the surface's lock held.
std::vector<PelRect> changedAreas(HostState& h, Surface& s, bool whole) {
    const PelRect forced = Intersect(s.toDevice(h.forced), s.bounds());
    h.forced = PelRect{};
    std::vector<PelRect> areas = FewAreas(h.damage.rectangles());
    h.damage.take(nullptr);
    if (whole || h.presentedWidth != s.width() || h.presentedHeight != s.height()) {
        h.presentedWidth = s.width();
        h.presentedHeight = s.height();
        return {s.bounds()};
    }
    std::vector<PelRect> out;
    if (!forced.empty()) out.push_back(forced);
    for (const PelRect& a : areas) {
        const PelRect r = Intersect(a, s.bounds());
        if (!r.empty() && !forced.contains(r)) out.push_back(r);
    }
    return out;
}

// When a host shown in parts is presented whole again; never sooner than
// pacing lets it be presented.
std::chrono::steady_clock::time_point repairDue(const HostState& h) {
    return std::max(std::min(h.lastPartAt + kRepairAfterQuiet, h.firstPartAt + kRepairWhileChanging),
                    h.presentedAt + pacedInterval);
}

}  // namespace

HWND TopLevelOfPopup(display::HostId popup, PelRect* rect) {
    if (popup == 0) return 0;
    for (HWND hwnd : AllWindows()) {
        Window* w = FindWindow(hwnd);
        if (w && w->host && w->host->popup == popup) {
            *rect = w->host->overlayRect;
            return hwnd;
        }
    }
    return 0;
}

void FollowWithPopup(HWND topLevel) {
    Window* w = FindWindow(topLevel);
    if (!w || !w->host || !w->host->popup) return;
    PelRect screen;
    if (popupScreenRect(*w->host, w->host->overlayRect, &screen))
        wm::Driver().setHostRect(w->host->popup, screen.x0, screen.y0, screen.width(), screen.height());
}

void PresentPopupAgain(HWND topLevel) {
    Window* w = FindWindow(topLevel);
    if (w && w->host && w->host->popup) w->host->popupStale = true;
}

void SetOverlay(HWND topLevel, std::shared_ptr<Surface> overlay, const PelRect& rect) {
    Window* w = FindWindow(topLevel);
    if (!w || !w->host) return;
    if (wm::Driver().popupsSupported()) {
        setPopup(*w->host, std::move(overlay), rect);
        return;
    }
    ForcePresent(topLevel, w->host->overlayRect);
    w->host->overlay = std::move(overlay);
    w->host->overlayRect = w->host->overlay ? rect : PelRect{};
    ForcePresent(topLevel, w->host->overlayRect);
}

bool PresentPending() {
    for (HWND hwnd : AllWindows()) {
        Window* w = FindWindow(hwnd);
        if (!w || !w->host || !w->host->shown) continue;
        if (!w->host->forced.empty() || w->host->popupStale) return true;
    }
    return false;
}

std::chrono::steady_clock::time_point PresentAll(Pacing pacing) {
    using Clock = std::chrono::steady_clock;
    Clock::time_point nextDue = Clock::time_point::max();
    const Clock::time_point now = Clock::now();
    for (HWND hwnd : AllWindows()) {
        Window* w = FindWindow(hwnd);
        if (!w || !w->host || !w->host->shown) continue;
        HostState& h = *w->host;
        if (h.popup && h.popupStale && h.overlay) {
            // A popup shows its pulldown whole, each time it changed.
            Surface& o = *h.overlay;
            PelRect all;
            {
                std::lock_guard lock(o.mutex());
                display::Frame frame;
                frame.pels = o.readPels();
                frame.pitch = o.pitch();
                frame.width = o.width();
                frame.height = o.height();
                all = o.bounds();
                wm::Driver().present(h.popup, frame, all);
            }
            wm::Driver().showPresented(h.popup, all);
            h.popupStale = false;
        }
        // Decided without the surface's lock: taking it would wait for the
        // copy another thread may be making, which is what pacing spares
        // the main thread. A new size always goes at once (only this thread
        // resizes, so the size is ours to read).
        const bool sameSize = h.presentedWidth == h.surface->width() && h.presentedHeight == h.surface->height();
        const bool repair = pacing == Pacing::Paced && h.repairAfterParts && now >= repairDue(h);
        if (pacing == Pacing::Paced && !repair && sameSize && h.forced.empty() && !h.damage.byUser()) {
            if (h.repairAfterParts) nextDue = std::min(nextDue, repairDue(h));
            if (!h.damage.pending()) continue;
            const Clock::time_point due = h.presentedAt + pacedInterval;
            if (now < due) {
                nextDue = std::min(nextDue, due);
                continue;
            }
        }
        PelRect dirty;               // device pels: the box around `areas`
        std::vector<PelRect> areas;  // what goes to the screen
        {
            // Both locks for the copy only: the drawing thread may go on
            // into the surface while the display server takes the frame.
            // A copy the drawing thread is making into the surface is let
            // finish: it would ask for this present again anyway.
            Surface& s = *h.surface;
            s.mutex().lockBehindCopies();
            std::lock_guard lock(s.mutex(), std::adopt_lock);
            areas = changedAreas(h, s, repair);
            dirty = PelRect{};
            for (const PelRect& a : areas) dirty = Union(dirty, a);
            if (dirty.empty()) continue;
            display::Frame frame;
            // Rows the surface has not written out yet are filled from
            // their colour, not written out here to be copied. A fill that
            // still waits is made first (an erase no copy has covered).
            s.makeWaitingFill();
            const ReadView view = s.view();
            frame.pels = view.pels;
            frame.filledFrom = view.rowsInMemory;
            frame.fillRgb = view.belowRgb;
            frame.pitch = view.pitch;
            frame.width = view.width;
            frame.height = view.height;
            std::unique_lock<SurfaceMutex> overlayLock;
            if (h.overlay && !h.popup) {
                overlayLock = std::unique_lock(h.overlay->mutex());
                frame.overlay = h.overlay->readPels();
                frame.overlayPitch = h.overlay->pitch();
                // Never more of it than the overlay has.
                const PelRect at = s.toDevice(h.overlayRect);
                frame.overlayRect =
                    Intersect(at, PelRect{at.x0, at.y0, at.x0 + h.overlay->width(), at.y0 + h.overlay->height()});
            }
            for (const PelRect& a : areas) wm::Driver().present(h.id, frame, a);
        }
        h.presentedAt = now;
        const bool wholeWindow = areas.size() == 1 && areas.front() == h.surface->bounds();
        if (wholeWindow) {
            h.repairAfterParts = false;
        } else {
            if (!h.repairAfterParts) h.firstPartAt = now;
            h.lastPartAt = now;
            h.repairAfterParts = true;
            nextDue = std::min(nextDue, repairDue(h));
        }
        wm::Driver().showPresented(h.id, dirty);
    }
    return nextDue;
}

}  // namespace vpm
