#include "platform/graphics/copy_plan.h"

#include <algorithm>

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

CopyPlan PlanCopy(const Surface& dst, const Surface& src, const CopyGeometry& copy) {
    CopyPlan plan;
    const DeviceArea target(copy.targetArea, dst), source(copy.sourceArea, src);
    if (target.empty() || source.empty()) return plan;
    const int64_t tw = copy.targetWidth, th = copy.targetHeight, sw = copy.sourceWidth, sh = copy.sourceHeight;
    const AxisSpan xs =
        ClipAxis(copy.targetX, tw, target.xMin(), target.xMax(), copy.sourceX, sw, source.xMin(), source.xMax());
    const AxisSpan ys =
        ClipAxis(copy.targetY, th, target.yMin(), target.yMax(), copy.sourceY, sh, source.yMin(), source.yMax());
    if (xs.lo > xs.hi || ys.lo > ys.hi) return plan;

    // Surface columns of the source for each target column, left to right.
    plan.cols = NearestIndexTable(xs.lo, xs.hi, tw, sw, int64_t{source.area.x0} + copy.sourceX);
    // Target rows run downward in the surface while t runs upward: walk t
    // from the top (ys.hi) down, so target rows are consecutive.
    const std::vector<int> rowsUp = NearestIndexTable(ys.lo, ys.hi, th, sh, copy.sourceY);
    plan.rows.resize(rowsUp.size());
    for (size_t i = 0; i < plan.rows.size(); ++i) plan.rows[i] = source.row(rowsUp[rowsUp.size() - 1 - i]);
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
        plan.cols = expand(plan.cols);
        plan.rows = expand(plan.rows);
        dstCol0 *= kt;
        dstRow0 *= kt;
    }
    plan.copied = PelRect{dstCol0, dstRow0, dstCol0 + static_cast<int>(plan.cols.size()),
                          dstRow0 + static_cast<int>(plan.rows.size())};
    plan.index();
    return plan;
}

namespace {

// For a table that never goes down: which of its entries hold each value
// from its first.
std::vector<TableRun> Invert(const std::vector<int>& table) {
    std::vector<TableRun> by(static_cast<size_t>(table.back() - table.front()) + 1);
    for (size_t i = 0; i < table.size(); ++i) {
        TableRun& run = by[static_cast<size_t>(table[i] - table.front())];
        if (run.empty()) run.begin = i;
        run.end = i + 1;
    }
    return by;
}

// Consecutive entries of a table that never goes down in one tile (of the
// given shift).
std::vector<CopyPlan::TileRun> RunsOf(const std::vector<int>& table, int shift) {
    std::vector<CopyPlan::TileRun> runs;
    for (size_t i = 0; i < table.size();) {
        const int tile = table[i] >> shift;
        size_t end = i + 1;
        while (end < table.size() && (table[end] >> shift) == tile) ++end;
        runs.push_back(CopyPlan::TileRun{TableRun{i, end}, tile});
        i = end;
    }
    return runs;
}

}  // namespace

void CopyPlan::index() {
    if (empty()) return;
    byColumn_ = Invert(cols);
    byRow_ = Invert(rows);
    columnBase_ = cols.front();
    rowBase_ = rows.front();
    columnTiles_ = RunsOf(cols, ChangeRecord::kColumnShift);
    rowBands_ = RunsOf(rows, ChangeRecord::kBandShift);
    gather_ = PlanGather(cols.data(), cols.size());
}

}  // namespace vpm
