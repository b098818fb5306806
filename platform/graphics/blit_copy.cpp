#include "platform/graphics/blit_copy.h"

#include <algorithm>
#include <vector>

#include "platform/graphics/blit_kernel.h"
#include "platform/graphics/device_area.h"

namespace vpm {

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

}  // namespace

bool CopyPels(Surface& dst, Surface& src, const CopyGeometry& copy, const std::function<bool()>& stop) {
    const DeviceArea target(copy.targetArea, dst), source(copy.sourceArea, src);
    if (target.empty() || source.empty()) return true;
    const int64_t tw = copy.targetWidth, th = copy.targetHeight, sw = copy.sourceWidth, sh = copy.sourceHeight;
    const AxisSpan xs =
        ClipAxis(copy.targetX, tw, target.xMin(), target.xMax(), copy.sourceX, sw, source.xMin(), source.xMax());
    const AxisSpan ys =
        ClipAxis(copy.targetY, th, target.yMin(), target.yMax(), copy.sourceY, sh, source.yMin(), source.yMax());
    if (xs.lo > xs.hi || ys.lo > ys.hi) return true;

    // Surface columns of the source for each target column, left to right.
    std::vector<int> cols = NearestIndexTable(xs.lo, xs.hi, tw, sw, int64_t{source.area.x0} + copy.sourceX);
    // Target rows run downward in the surface while t runs upward: walk t
    // from the top (ys.hi) down, so target rows are consecutive.
    std::vector<int> rowsUp = NearestIndexTable(ys.lo, ys.hi, th, sh, copy.sourceY);
    std::vector<int> rows(rowsUp.size());
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = source.row(rowsUp[rowsUp.size() - 1 - i]);
    int dstCol0 = target.column(copy.targetX + xs.lo);
    int dstRow0 = target.row(copy.targetY + ys.hi);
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

    ConstPelPlane in{src.readPels(), src.pitch()};
    std::vector<uint32_t> staged;
    if (&src == &dst) {
        // Source and target may overlap: take the source rows first.
        const auto [minCol, maxCol] = std::minmax_element(cols.begin(), cols.end());
        const auto [minRow, maxRow] = std::minmax_element(rows.begin(), rows.end());
        const int w = *maxCol - *minCol + 1, h = *maxRow - *minRow + 1;
        staged.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
        for (int y = 0; y < h; ++y) std::copy_n(in.base + static_cast<size_t>(*minRow + y) * in.stride + *minCol, w,
                                                staged.data() + static_cast<size_t>(y) * w);
        const int col0 = *minCol, row0 = *minRow;
        for (int& c : cols) c -= col0;
        for (int& r : rows) r -= row0;
        in = ConstPelPlane{staged.data(), static_cast<size_t>(w)};
    }
    const size_t built = StretchCopyUntil(in, PelPlane{dst.pels(), dst.pitch()}, dstCol0, cols, dstRow0, rows, stop);
    dst.markDirtyDevice(PelRect{dstCol0, dstRow0, dstCol0 + static_cast<int>(cols.size()),
                                dstRow0 + static_cast<int>(built)});
    if (built < rows.size()) giveBackFrom(dstRow0 + static_cast<int>(built));
    return built == rows.size();
}

}  // namespace vpm
