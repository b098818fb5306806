// Drawing into a presentation space: erase, view matrix, colours, current
// position, lines and pels. Each call takes what it needs of the space's
// state under the space's lock, then draws with only the surface locked.
#include <algorithm>

#include "platform/graphics/device_area.h"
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
    return ps->transform.setMatrix(*pmatlf, lCount) ? TRUE : FALSE;
}

BOOL GpiSetColor(HPS hps, LONG lColor) {
    if (!ValidColor(lColor)) return FALSE;
    std::shared_ptr<PresentationSpace> ps = PresentationSpaces().find(hps);
    if (!ps) return FALSE;
    std::lock_guard<std::mutex> lock(ps->mutex);
    ps->color = lColor;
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

// A point off the device is dropped; that is no error.
LONG GpiSetPel(HPS hps, PPOINTL pptlPoint) {
    if (pptlPoint == nullptr) return GPI_ERROR;
    // A run sets thousands of points one call each, all through one handle.
    PresentationSpace* ps = PresentationSpaces().findRepeated(hps);
    if (ps == nullptr) return GPI_ERROR;
    DevicePoint at{};
    uint32_t rgb = 0;
    {
        std::lock_guard<std::mutex> lock(ps->mutex);
        at = ps->transform.apply(pptlPoint->x, pptlPoint->y);
        rgb = DefaultColorRgb(ps->color);
    }
    DeviceContext::Target t;
    if (!PsTarget(*ps, &t)) return GPI_ERROR;
    {
        std::lock_guard lock(t.surface->mutex());
        const DeviceArea device(t.area, *t.surface);
        if (device.contains(at.x, at.y)) {
            const int col = device.column(at.x), row = device.row(at.y);
            SetPel(*t.surface, col, row, rgb);
            t.surface->markDirty(PelRect{col, row, col + 1, row + 1});
        }
    }
    CountPel(*ps);
    return GPI_OK;
}
