// Bit-block transfer between presentation spaces. Target points are device
// pels of the target, source points bitmap pels of the source; neither goes
// through a view matrix. Upper-right corners are exclusive. With four points
// the source rectangle is stretched or compressed onto the target one by
// nearest sampling (rows and columns repeated or dropped, never combined);
// with three the source has the target's size.
#include <algorithm>
#include <functional>
#include <new>
#include <utility>
#include <vector>

#include "platform/graphics/blit_kernel.h"
#include "platform/graphics/device_area.h"
#include "platform/graphics/gpi_objects.h"

using namespace vpm;

namespace {

using Wide = __int128;

Wide FloorDiv(Wide n, Wide d) {  // d > 0
    Wide q = n / d;
    if ((n % d != 0) && (n < 0)) --q;
    return q;
}
Wide CeilDiv(Wide n, Wide d) { return -FloorDiv(-n, d); }

// One axis of the transfer: target pels t0 + t for t in [0, tw) take source
// pel s0 + floor(t·sw / tw). The steps t whose target lies in [tMin, tMax]
// and whose source lies in [sMin, sMax] form [lo, hi] (empty if lo > hi).
struct AxisSpan {
    int64_t lo;
    int64_t hi;
};
AxisSpan ClipAxis(int64_t t0, int64_t tw, int64_t tMin, int64_t tMax, int64_t s0, int64_t sw, int64_t sMin,
                  int64_t sMax) {
    Wide lo = std::max<Wide>(0, Wide{tMin} - t0);
    Wide hi = std::min<Wide>(Wide{tw} - 1, Wide{tMax} - t0);
    // floor(t·sw/tw) >= a  <=>  t >= ceil(a·tw / sw)
    const Wide a = Wide{sMin} - s0;
    lo = std::max(lo, CeilDiv(a * tw, sw));
    // floor(t·sw/tw) <= b  <=>  t·sw < (b + 1)·tw
    const Wide b = Wide{sMax} - s0;
    hi = std::min(hi, CeilDiv((b + 1) * tw, sw) - 1);
    if (lo > hi) return AxisSpan{0, -1};
    return AxisSpan{static_cast<int64_t>(lo), static_cast<int64_t>(hi)};
}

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

// The copy proper; both surfaces are locked by the caller. With stop, the
// copy ends early once stop() says so between two bands of rows; returns
// whether it was made whole.
bool CopyPels(Surface& dst, const DeviceArea& target, Surface& src, const DeviceArea& source, const POINTL* p,
              int64_t tw, int64_t th, int64_t sw, int64_t sh, const std::function<bool()>& stop) {
    const AxisSpan xs = ClipAxis(p[0].x, tw, target.xMin(), target.xMax(), p[2].x, sw, source.xMin(),
                                 source.xMax());
    const AxisSpan ys = ClipAxis(p[0].y, th, target.yMin(), target.yMax(), p[2].y, sh, source.yMin(),
                                 source.yMax());
    if (xs.lo > xs.hi || ys.lo > ys.hi) return true;

    // Surface columns of the source for each target column, left to right.
    std::vector<int> cols = NearestIndexTable(xs.lo, xs.hi, tw, sw, int64_t{source.area.x0} + p[2].x);
    // Target rows run downward in the surface while t runs upward: walk t
    // from the top (ys.hi) down, so target rows are consecutive.
    std::vector<int> rowsUp = NearestIndexTable(ys.lo, ys.hi, th, sh, p[2].y);
    std::vector<int> rows(rowsUp.size());
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = source.row(rowsUp[rowsUp.size() - 1 - i]);
    int dstCol0 = target.column(p[0].x + xs.lo);
    int dstRow0 = target.row(p[0].y + ys.hi);
    // So far in logical pels; the copy itself goes by device pels. Each
    // target pel becomes its scale x scale block, each taking the source
    // pel's block proportionally (a picture pel shown twice as large, or
    // a window's finer pels carried over as they are).
    const int ks = src.scale(), kt = dst.scale();
    if (ks != 1 || kt != 1) {
        auto expand = [&](const std::vector<int>& logical) {
            std::vector<int> device;
            device.reserve(logical.size() * static_cast<size_t>(kt));
            for (int v : logical)
                for (int k = 0; k < kt; ++k) device.push_back(v * ks + k * ks / kt);
            return device;
        };
        cols = expand(cols);
        rows = expand(rows);
        dstCol0 *= kt;
        dstRow0 *= kt;
    }

    const PelRect copied{dstCol0, dstRow0, dstCol0 + static_cast<int>(cols.size()),
                         dstRow0 + static_cast<int>(rows.size())};

    // A fill still waiting on the target (an erase) that this copy
    // overwrites whole is not made: the copy writes every pel of copied,
    // one source pel for each whatever rows and columns a compress drops
    // of the source. What the copy leaves unwritten when it gives way
    // waits again.
    Surface::PendingFill covered;
    const bool overwrites = &src != &dst && dst.takePendingFillInside(copied, &covered);
    const auto giveBackFrom = [&](int row) {
        if (overwrites)
            dst.fillLater(Intersect(covered.area, PelRect{copied.x0, row, copied.x1, copied.y1}), covered.rgb);
    };

    uint32_t rgb = 0;
    if (src.uniformColor(&rgb)) {
        // A source of one colour throughout (a picture just erased): every
        // pel of the copy is that colour, and the source's pels are never
        // written out. A fill is quick enough to be made whole at once.
        FillDevicePels(dst, copied, rgb);
        dst.markDirtyDevice(copied);
        return true;
    }

    // Read through the const rows: reading keeps what the source knows of
    // its last fill.
    const Surface& from = src;
    ConstPelPlane in{from.pels(), src.pitch()};
    std::vector<uint32_t> copy;
    if (&src == &dst) {
        // Source and target may overlap: take the source rows first.
        const auto [minCol, maxCol] = std::minmax_element(cols.begin(), cols.end());
        const auto [minRow, maxRow] = std::minmax_element(rows.begin(), rows.end());
        const int w = *maxCol - *minCol + 1, h = *maxRow - *minRow + 1;
        copy.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
        for (int y = 0; y < h; ++y)
            std::copy_n(from.row(*minRow + y) + *minCol, w, copy.data() + static_cast<size_t>(y) * w);
        const int col0 = *minCol, row0 = *minRow;
        for (int& c : cols) c -= col0;
        for (int& r : rows) r -= row0;
        in = ConstPelPlane{copy.data(), static_cast<size_t>(w)};
    }
    const size_t built = StretchCopyUntil(in, PelPlane{dst.pels(), dst.pitch()}, dstCol0, cols, dstRow0, rows, stop);
    dst.markDirtyDevice(PelRect{dstCol0, dstRow0, dstCol0 + static_cast<int>(cols.size()),
                                dstRow0 + static_cast<int>(built)});
    if (built < rows.size()) giveBackFrom(dstRow0 + static_cast<int>(built));
    return built == rows.size();
}

// How often one copy made by another thread gives way to the user's thread
// before it holds on to the end: a run keeps copying however busy the
// user's thread keeps the surfaces.
constexpr int kMaxGiveWays = 4;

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
        Surface& dst = *tt.surface;
        Surface& src = *st.surface;
        // Always in the same order (by address), each lock waited for: a
        // lock-and-try-the-other scheme (std::lock) lets go and starts over
        // whenever the other thread holds one of the two, which with a run
        // copying back to back can cost a paint several rounds.
        Surface& first = std::less<Surface*>()(&dst, &src) ? dst : src;
        Surface& second = &first == &dst ? src : dst;
        // A copy of another thread lets the user's thread in between two
        // bands of rows when it waits for either surface, and then starts
        // again from the first row once that thread has had the lock: the
        // copy counts as made after whatever the user's thread did there,
        // and each of its pels is written after it. Without that a paint
        // waits for the rest of a copy of the whole window, and the drawing
        // thread, queued for the lock during each present, starts its next
        // copy just before a paint asks for the lock.
        //
        // Starting again would cost a run a copy for each paint, and under
        // a steady stream of paints the run would hold on to the surface
        // after kMaxGiveWays rounds and keep the next paint waiting. But a
        // paint makes this very copy: when the copy finds, on coming back,
        // that the last thing done to the target was the same copy from the
        // same source, with neither surface changed after it, every pel
        // already is what it would write.
        const Surface::CopyRecord::What what{tw, th, sw, sh, aptl[0].x, aptl[0].y, aptl[2].x, aptl[2].y,
                                             tt.area.x0, tt.area.y0, tt.area.x1, tt.area.y1,
                                             st.area.x0, st.area.y0, st.area.x1, st.area.y1};
        const bool fromUserThread = IsUserThread();
        std::function<void()> bandHook;
        const std::function<bool()> userWaits = [&] {
            if (bandHook) std::exchange(bandHook, nullptr)();
            return dst.mutex().userWaiting() || src.mutex().userWaiting();
        };
        const std::function<bool()> holdOn;
        for (int attempt = 0;; ++attempt) {
            if (attempt > 0) {
                std::function<void()> returnHook;
                {
                    std::lock_guard<std::mutex> lock(tps->hookMutex);
                    returnHook.swap(tps->copyReturnHook);
                }
                if (returnHook) returnHook();
            }
            const bool mayGiveWay = !fromUserThread && attempt < kMaxGiveWays;
            if (mayGiveWay) {
                {
                    std::lock_guard<std::mutex> lock(tps->hookMutex);
                    bandHook.swap(tps->copyBandHook);
                }
                first.mutex().waitWhileUserWaits();
                second.mutex().waitWhileUserWaits();
            }
            // The source is only read: its generation stays.
            const auto lockAs = [&](Surface& s) {
                if (&s == &src && &src != &dst)
                    s.mutex().lockToRead();
                else
                    s.mutex().lock();
            };
            lockAs(first);
            std::lock_guard lockFirst(first.mutex(), std::adopt_lock);
            std::unique_lock<SurfaceMutex> lockSecond;
            if (&second != &first) {
                lockAs(second);
                lockSecond = std::unique_lock(second.mutex(), std::adopt_lock);
            }
            Surface::CopyRecord& last = dst.lastCopy();
            if (attempt > 0 && &src != &dst && last.what == what && last.sourceId == src.id() &&
                last.sourceGeneration == src.mutex().generation() && last.generationAfter == dst.mutex().generation()) {
                break;
            }
            const DeviceArea target(tt.area, dst), source(st.area, src);
            const bool whole = target.empty() || source.empty() ||
                               CopyPels(dst, target, src, source, aptl, tw, th, sw, sh, mayGiveWay ? userWaits : holdOn);
            if (whole) {
                if (&src != &dst) {
                    // This hold ends as one more change of the target.
                    last.what = what;
                    last.sourceId = src.id();
                    last.sourceGeneration = src.mutex().generation();
                    last.generationAfter = dst.mutex().generation() + 1;
                }
                break;
            }
        }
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
