// Drawing into a presentation space: erase, view matrix, colours, current
// position, lines and pels. Each call takes what it needs of the space's
// state under the space's lock, then draws with only the surface locked;
// GpiSetPel keeps what it took for the thread's next call while it stays
// current.
#include <algorithm>

#include "platform/graphics/device_area.h"
#include "platform/graphics/default_colors.h"
#include "platform/graphics/gpi_objects.h"
#include "platform/graphics/line_raster.h"

using namespace vpm;

namespace {

bool ValidColor(LONG index) { return index >= CLR_FALSE && index <= CLR_PALEGRAY; }

// Runs the test hook once the space's pel count reaches its mark.
void CountPel(PresentationSpace& ps) {
    const ULONG n = ps.pelCount.fetch_add(1, std::memory_order_relaxed) + 1;
    if (ps.hookAtPel.load(std::memory_order_relaxed) != n) return;
    std::function<void()> hook;
    {
        std::lock_guard<std::mutex> lock(ps.hookMutex);
        if (ps.hookAtPel.load(std::memory_order_relaxed) != n) return;
        ps.hookAtPel.store(0, std::memory_order_relaxed);
        hook.swap(ps.hook);
    }
    if (hook) hook();
}

}  // namespace

// Fills the whole device with the reset background colour, once its pels
// are next wanted: a paint erases the window and then copies the picture
// over all of it, and that copy alone writes them.
BOOL GpiErase(HPS hps) {
    std::shared_ptr<PresentationSpace> ps = PresentationSpaces().find(hps);
    if (!ps) return FALSE;
    DeviceContext::Target t;
    if (!PsTarget(*ps, &t)) return FALSE;
    std::lock_guard lock(t.surface->mutex());
    const DeviceArea device(t.area, *t.surface);
    t.surface->fillLater(t.surface->toDevice(device.clip), kBackgroundRgb);
    t.surface->markDirty(device.clip);
    return TRUE;
}

// Only TRANSFORM_REPLACE: the matrix given becomes the default view matrix.
BOOL GpiSetDefaultViewMatrix(HPS hps, LONG lCount, PMATRIXLF pmatlf, LONG lOptions) {
    if (pmatlf == nullptr || lOptions != TRANSFORM_REPLACE) return FALSE;
    std::shared_ptr<PresentationSpace> ps = PresentationSpaces().find(hps);
    if (!ps) return FALSE;
    std::lock_guard<std::mutex> lock(ps->mutex);
    if (!ps->transform.setMatrix(*pmatlf, lCount)) return FALSE;
    ps->pelStateChanged();
    return TRUE;
}

BOOL GpiSetColor(HPS hps, LONG lColor) {
    if (!ValidColor(lColor)) return FALSE;
    std::shared_ptr<PresentationSpace> ps = PresentationSpaces().find(hps);
    if (!ps) return FALSE;
    std::lock_guard<std::mutex> lock(ps->mutex);
    ps->color = lColor;
    ps->pelStateChanged();
    return TRUE;
}

BOOL GpiSetBackColor(HPS hps, LONG lColor) {
    if (!ValidColor(lColor)) return FALSE;
    std::shared_ptr<PresentationSpace> ps = PresentationSpaces().find(hps);
    if (!ps) return FALSE;
    std::lock_guard<std::mutex> lock(ps->mutex);
    ps->backColor = lColor;
    return TRUE;
}

BOOL GpiMove(HPS hps, PPOINTL pptlPoint) {
    if (pptlPoint == nullptr) return FALSE;
    std::shared_ptr<PresentationSpace> ps = PresentationSpaces().find(hps);
    if (!ps) return FALSE;
    std::lock_guard<std::mutex> lock(ps->mutex);
    ps->current = *pptlPoint;
    return TRUE;
}

// From the current position to the point, both ends drawn; the point
// becomes the current position even when nothing could be drawn.
LONG GpiLine(HPS hps, PPOINTL pptlEndPoint) {
    if (pptlEndPoint == nullptr) return GPI_ERROR;
    std::shared_ptr<PresentationSpace> ps = PresentationSpaces().find(hps);
    if (!ps) return GPI_ERROR;
    DevicePoint from{}, to{};
    uint32_t rgb = 0;
    {
        std::lock_guard<std::mutex> lock(ps->mutex);
        from = ps->transform.apply(ps->current.x, ps->current.y);
        to = ps->transform.apply(pptlEndPoint->x, pptlEndPoint->y);
        ps->current = *pptlEndPoint;
        rgb = DefaultColorRgb(ps->color);
    }
    DeviceContext::Target t;
    if (!PsTarget(*ps, &t)) return GPI_ERROR;
    std::lock_guard lock(t.surface->mutex());
    Surface& s = *t.surface;
    const DeviceArea device(t.area, s);
    if (device.empty()) return GPI_OK;
    PelRect drawn{};
    RasterLine(from.x, from.y, to.x, to.y, LineClip{device.xMin(), device.yMin(), device.xMax(), device.yMax()},
               [&](int64_t x, int64_t y) {
                   const int col = device.column(x), row = device.row(y);
                   SetPel(s, col, row, rgb);
                   drawn = Union(drawn, PelRect{col, row, col + 1, row + 1});
               });
    s.markDirty(drawn);
    return GPI_OK;
}

namespace {

// What a thread setting pel after pel keeps between its calls: of the last
// space it set a pel through, the transform and colour and the device's
// target, each with the count of changes it was taken at. A call finds
// them still current with a few loads, so a pel costs the surface's lock
// alone: not the space's lock, nor the context's, nor a count of the
// surface's owners.
//
// Holding the surface keeps it alive however the other thread deselects or
// deletes the bitmap meanwhile; a pel that overlaps such a change may land
// in the old surface, unseen, as one set just before the change would.
// The next call sees the new count and lets go of it.
struct PelPath {
    static constexpr uint64_t kNever = ~uint64_t{0};  // no count gets this far
    HPS hps = NULLHANDLE;  // handles are not reused: one space for life
    uint64_t stateChanges = kNever;
    ViewTransform transform;
    uint32_t rgb = 0;
    uint64_t targetChanges = kNever;
    bool hasTarget = false;
    DeviceContext::Target target;
};

thread_local PelPath pelPath;

}  // namespace

// A point off the device is dropped; that is no error.
LONG GpiSetPel(HPS hps, PPOINTL pptlPoint) {
    if (pptlPoint == nullptr) return GPI_ERROR;
    PelPath& path = pelPath;
    // A run sets thousands of points one call each, all through one handle.
    PresentationSpace* ps = PresentationSpaces().findRepeated(hps);
    if (ps == nullptr || !ps->dc) {
        path = PelPath{};  // nor keep a surface alive for a space that is gone
        return GPI_ERROR;
    }
    if (path.hps != hps) {
        path = PelPath{};
        path.hps = hps;
    }
    if (ps->pelStateChanges.load(std::memory_order_acquire) != path.stateChanges) {
        std::lock_guard<std::mutex> lock(ps->mutex);
        path.transform = ps->transform;
        path.rgb = DefaultColorRgb(ps->color);
        path.stateChanges = ps->pelStateChanges.load(std::memory_order_relaxed);
    }
    // The count is read before the target: a change between the two is
    // seen again by the next call, which asks once more.
    const uint64_t targetChanges = ps->dc->targetChanges();
    if (targetChanges != path.targetChanges) {
        path.target = DeviceContext::Target{};
        path.hasTarget = ps->dc->target(&path.target);
        path.targetChanges = targetChanges;
    }
    if (!path.hasTarget) return GPI_ERROR;
    const DevicePoint at = path.transform.apply(pptlPoint->x, pptlPoint->y);
    {
        Surface& s = *path.target.surface;
        std::lock_guard lock(s.mutex());
        const DeviceArea device(path.target.area, s);
        if (device.contains(at.x, at.y)) {
            const int col = device.column(at.x), row = device.row(at.y);
            SetPel(s, col, row, path.rgb);
            s.markPelDirty(col, row);
        }
    }
    CountPel(*ps);
    return GPI_OK;
}
