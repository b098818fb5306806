#include "platform/graphics/blit_copy.h"

#include <algorithm>
#include <span>
#include <vector>

#include "platform/graphics/blit_kernel.h"
#include "platform/graphics/changed_pieces.h"
#include "platform/graphics/copy_plan.h"

namespace vpm {

namespace {

// A source of one colour throughout (a picture just erased): every pel of
// the copy is that colour, and the source's pels are never written out. A
// fill is quick enough to be made whole at once.
bool FilledFromOneColour(Surface& dst, Surface& src, const CopyPlan& plan) {
    uint32_t rgb = 0;
    if (!src.uniformColor(&rgb)) return false;
    FillDevicePels(dst, plan.copied, rgb);
    dst.markDirtyDevice(plan.copied);
    return true;
}

// The whole plan. Source and target may be one surface.
bool CopyWhole(Surface& dst, Surface& src, const CopyPlan& plan, const std::function<bool()>& stop) {
    const PelRect& copied = plan.copied;
    std::vector<int> cols = plan.cols, rows = plan.rows;

    // A fill still waiting on the target (an erase) that this copy
    // overwrites whole is not made: the copy writes every pel of copied,
    // one source pel for each whatever rows and columns a compress drops
    // of the source. What the copy leaves unwritten when it gives way
    // waits again.
    Surface::PendingFill covered;
    const bool overwrites = &src != &dst && dst.takePendingFillInside(copied, &covered);
    if (FilledFromOneColour(dst, src, plan)) return true;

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
    const size_t built =
        StretchCopyUntil(in, PelPlane{dst.pelsToWrite(copied), dst.pitch()}, copied.x0, cols, copied.y0, rows, stop);
    dst.markDirtyDevice(PelRect{copied.x0, copied.y0, copied.x1, copied.y0 + static_cast<int>(built)});
    if (built < rows.size() && overwrites)
        dst.fillLater(Intersect(covered.area, PelRect{copied.x0, copied.y0 + static_cast<int>(built), copied.x1,
                                                      copied.y1}),
                      covered.rgb);
    return built == rows.size();
}

// The pieces whose source changed since version `since`, into a target
// that holds the copy of the source at that version; each piece is marked
// changed (in the target's tiles and damage) alone. A piece cut short
// by stop leaves the rest of the copy to be made again whole.
bool CopyChanged(Surface& dst, Surface& src, const CopyPlan& plan, uint64_t since,
                 const std::function<bool()>& stop) {
    const std::vector<CopyPiece> pieces = ChangedPieces(plan, src.changes(), since);
    if (pieces.empty()) return true;
    const ConstPelPlane in{src.readPels(), src.pitch()};
    const std::span<const int> cols(plan.cols), rows(plan.rows);
    for (size_t p = 0; p < pieces.size(); ++p) {
        if (stop && p != 0 && stop()) return false;
        const CopyPiece& piece = pieces[p];
        const PelRect area{plan.copied.x0 + static_cast<int>(piece.col0), plan.copied.y0 + static_cast<int>(piece.row0),
                           plan.copied.x0 + static_cast<int>(piece.col1),
                           plan.copied.y0 + static_cast<int>(piece.row1)};
        const size_t built = StretchCopyUntil(in, PelPlane{dst.pelsToWrite(area), dst.pitch()}, area.x0,
                                              cols.subspan(piece.col0, piece.col1 - piece.col0), area.y0,
                                              rows.subspan(piece.row0, piece.row1 - piece.row0), stop);
        dst.markDirtyDevice(PelRect{area.x0, area.y0, area.x1, area.y0 + static_cast<int>(built)});
        if (built < piece.row1 - piece.row0) return false;
    }
    return true;
}

}  // namespace

bool CopyPels(Surface& dst, Surface& src, const CopyGeometry& copy, std::optional<uint64_t> sourceSince,
              const std::function<bool()>& stop) {
    const CopyPlan plan = PlanCopy(dst, src, copy);
    if (plan.empty()) return true;
    // A target with a fill waiting has been written since any copy.
    if (sourceSince && &src != &dst && !dst.fillPending())
        return FilledFromOneColour(dst, src, plan) || CopyChanged(dst, src, plan, *sourceSince, stop);
    return CopyWhole(dst, src, plan, stop);
}

}  // namespace vpm
