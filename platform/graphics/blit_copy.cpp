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
    std::span<const int> cols(plan.cols), rows(plan.rows);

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
    std::vector<int> stagedCols, stagedRows;
    if (&src == &dst) {
        // Source and target may overlap: take the source rows first. The
        // tables never go down.
        const int col0 = cols.front(), row0 = rows.front();
        const int w = cols.back() - col0 + 1, h = rows.back() - row0 + 1;
        staged.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
        for (int y = 0; y < h; ++y) std::copy_n(in.base + static_cast<size_t>(row0 + y) * in.stride + col0, w,
                                                staged.data() + static_cast<size_t>(y) * w);
        for (int c : cols) stagedCols.push_back(c - col0);
        for (int r : rows) stagedRows.push_back(r - row0);
        cols = stagedCols;
        rows = stagedRows;
        in = ConstPelPlane{staged.data(), static_cast<size_t>(w)};
    }
    // Staged columns differ from the plan's by a constant: its way of
    // building rows holds for them.
    const size_t built = StretchCopyUntil(in, PelPlane{dst.pelsToWrite(copied), dst.pitch()}, copied.x0, cols,
                                          copied.y0, rows, stop, &plan.gather());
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

// The target pels that show the source pels `pels` (where they lie from
// the start of the source's pels), into a target that holds the copy of
// the source from before they were set; each is written, and marked as
// damage, alone.
bool CopyPelsSet(Surface& dst, Surface& src, const CopyPlan& plan, const std::vector<size_t>& pels,
                 const std::function<bool()>& stop) {
    const uint32_t* in = src.readPels();
    const size_t pitch = src.pitch();
    bool first = true;
    for (const size_t at : pels) {
        const TableRun cols = plan.columnsShowing(static_cast<int>(at % pitch));
        const TableRun rows = plan.rowsShowing(static_cast<int>(at / pitch));
        if (cols.empty() || rows.empty()) continue;  // dropped by a compress
        if (stop && !first && stop()) return false;
        first = false;
        const int x0 = plan.copied.x0, y0 = plan.copied.y0;
        const PelRect shown{x0 + static_cast<int>(cols.begin), y0 + static_cast<int>(rows.begin),
                            x0 + static_cast<int>(cols.end), y0 + static_cast<int>(rows.end)};
        for (int y = shown.y0; y < shown.y1; ++y)
            for (int x = shown.x0; x < shown.x1; ++x) dst.setDevicePel(x, y, in[at]);
        dst.markDirtyDevice(shown);
    }
    return true;
}

}  // namespace

bool CopyPels(Surface& dst, Surface& src, const CopyPlan& plan, std::optional<uint64_t> sourceSince,
              const std::function<bool()>& stop) {
    if (plan.empty()) return true;
    // A target with a fill waiting has been written since any copy.
    if (!sourceSince || &src == &dst || dst.fillPending()) return CopyWhole(dst, src, plan, stop);
    if (FilledFromOneColour(dst, src, plan)) return true;
    thread_local std::vector<size_t> pels;
    if (src.changes().pelsSince(*sourceSince, src.version(), &pels)) return CopyPelsSet(dst, src, plan, pels, stop);
    return CopyChanged(dst, src, plan, *sourceSince, stop);
}

}  // namespace vpm
