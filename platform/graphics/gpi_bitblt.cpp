// Bit-block transfer between presentation spaces. Target points are device
// pels of the target, source points bitmap pels of the source; neither goes
// through a view matrix. Upper-right corners are exclusive. With four points
// the source rectangle is stretched or compressed onto the target one by
// nearest sampling (rows and columns repeated or dropped, never combined);
// with three the source has the target's size. The copy itself is in
// blit_copy.cpp, and how a copy gives way to the user's thread in
// blit_give_way.cpp.
#include <algorithm>
#include <mutex>
#include <new>

#include "platform/graphics/blit_give_way.h"
#include "platform/graphics/device_area.h"
#include "platform/graphics/gpi_objects.h"

using namespace vpm;

namespace {

enum class Rop { Copy, Zero, One };

bool DecodeRop(LONG lRop, Rop* out) {
    switch (lRop) {
        case ROP_SRCCOPY: *out = Rop::Copy; return true;
        case ROP_ZERO: *out = Rop::Zero; return true;
        case ROP_ONE: *out = Rop::One; return true;
        default: return false;
    }
}

// Fills the target rectangle (device pels, upper right exclusive).
void FillDeviceRect(Surface& s, const DeviceArea& device, int64_t x0, int64_t y0, int64_t x1, int64_t y1,
                    uint32_t rgb) {
    const int64_t cx0 = std::max(x0, device.xMin()), cx1 = std::min(x1 - 1, device.xMax());
    const int64_t cy0 = std::max(y0, device.yMin()), cy1 = std::min(y1 - 1, device.yMax());
    if (cx0 > cx1 || cy0 > cy1) return;
    const PelRect r{device.column(cx0), device.row(cy1), device.column(cx1) + 1, device.row(cy0) + 1};
    FillRect(s, r, rgb);
    s.markDirty(r);
}

LONG BitBlt(HPS hpsTarget, HPS hpsSource, LONG lCount, const POINTL* aptl, LONG lRop) {
    Rop rop;
    if (aptl == nullptr || !DecodeRop(lRop, &rop)) return GPI_ERROR;
    const bool needsSource = rop == Rop::Copy;
    if (lCount < (needsSource ? 3 : 2) || lCount > 4) return GPI_ERROR;
    std::shared_ptr<PresentationSpace> tps = PresentationSpaces().find(hpsTarget);
    if (!tps) return GPI_ERROR;
    DeviceContext::Target tt;
    if (!PsTarget(*tps, &tt)) return GPI_ERROR;

    // Sizes in 64 bits: a 32-bit difference may not fit 32 bits.
    const int64_t tw = int64_t{aptl[1].x} - aptl[0].x, th = int64_t{aptl[1].y} - aptl[0].y;

    if (!needsSource) {
        {
            std::lock_guard lock(tt.surface->mutex());
            const DeviceArea target(tt.area, *tt.surface);
            if (!target.empty() && tw > 0 && th > 0)
                FillDeviceRect(*tt.surface, target, aptl[0].x, aptl[0].y, aptl[1].x, aptl[1].y,
                               rop == Rop::One ? 0xFFFFFF : 0x000000);
        }
        tps->blitCount.fetch_add(1, std::memory_order_relaxed);
        return GPI_OK;
    }

    std::shared_ptr<PresentationSpace> sps = PresentationSpaces().find(hpsSource);
    if (!sps) return GPI_ERROR;
    DeviceContext::Target st;
    if (!PsTarget(*sps, &st)) return GPI_ERROR;
    int64_t sw = tw, sh = th;
    if (lCount == 4) {
        sw = int64_t{aptl[3].x} - aptl[2].x;
        sh = int64_t{aptl[3].y} - aptl[2].y;
    }

    if (tw > 0 && th > 0 && sw > 0 && sh > 0) {
        const CopyGeometry copy{tw,        th,        sw,        sh,      aptl[0].x, aptl[0].y,
                                aptl[2].x, aptl[2].y, tt.area, st.area};
        CopyGivingWay(*tps, *tt.surface, *st.surface, copy);
    }
    tps->blitCount.fetch_add(1, std::memory_order_relaxed);
    return GPI_OK;
}

}  // namespace

// Raster operations: ROP_SRCCOPY, and ROP_ZERO / ROP_ONE (black / white,
// no source needed); others are refused. The options do not matter: a
// compressing copy always drops rows and columns.
LONG GpiBitBlt(HPS hpsTarget, HPS hpsSource, LONG lCount, PPOINTL aptlPoints, LONG lRop, ULONG) {
    try {
        return BitBlt(hpsTarget, hpsSource, lCount, aptlPoints, lRop);
    } catch (const std::bad_alloc&) {
        return GPI_ERROR;
    }
}
