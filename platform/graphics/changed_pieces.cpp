/*
 * Scans the plan's source bands downward and joins neighbouring changed tile columns into runs. A
 * run with the same columns as a piece from the band above lengthens it. Other runs start new
 * pieces, so pieces come out ordered by row0.
 */
#include "platform/graphics/changed_pieces.h"

namespace vpm {

std::vector<CopyPiece> ChangedPieces(const CopyPlan& plan, const ChangeRecord& changes, uint64_t since) {
    std::vector<CopyPiece> pieces;
    const std::vector<CopyPlan::TileRun>& columns = plan.columnTiles();
    // The pieces that reach down to the band being looked at, by column.
    std::vector<size_t> open, stillOpen;
    for (const CopyPlan::TileRun& band : plan.rowBands()) {
        uint64_t floor = 0;
        const uint64_t* tiles = changes.band(band.tile, &floor);
        // A watermark later than since marks the whole band changed; otherwise the tiles alone
        // decide.
        const bool whole = floor > since;
        const auto changed = [&](size_t c) { return whole || tiles[columns[c].tile] > since; };
        // Open pieces and runs both go left to right, so k never has to back up.
        size_t k = 0;
        for (size_t c = 0; c < columns.size();) {
            if (!changed(c)) {
                ++c;
                continue;
            }
            size_t end = c + 1;
            while (end < columns.size() && changed(end)) ++end;
            const size_t col0 = columns[c].entries.begin, col1 = columns[end - 1].entries.end;
            while (k < open.size() && pieces[open[k]].col0 < col0) ++k;
            if (k < open.size() && pieces[open[k]].col0 == col0 && pieces[open[k]].col1 == col1) {
                pieces[open[k]].row1 = band.entries.end;
                stillOpen.push_back(open[k++]);
            } else {
                pieces.push_back(CopyPiece{band.entries.begin, band.entries.end, col0, col1});
                stillOpen.push_back(pieces.size() - 1);
            }
            c = end;
        }
        // Pieces not lengthened here drop out, so none can later stretch across an unchanged band.
        open.swap(stillOpen);
        stillOpen.clear();
    }
    return pieces;
}

}  // namespace vpm
