#include "platform/graphics/changed_pieces.h"

namespace vpm {

namespace {

// Consecutive table entries [begin, end) in one tile (of the given shift).
struct Run {
    size_t begin, end;
    int tile;
};

std::vector<Run> RunsOf(const std::vector<int>& table, int shift) {
    std::vector<Run> runs;
    for (size_t i = 0; i < table.size();) {
        const int tile = table[i] >> shift;
        size_t end = i + 1;
        while (end < table.size() && (table[end] >> shift) == tile) ++end;
        runs.push_back(Run{i, end, tile});
        i = end;
    }
    return runs;
}

}  // namespace

std::vector<CopyPiece> ChangedPieces(const CopyPlan& plan, const ChangeGrid& grid, uint64_t since) {
    std::vector<CopyPiece> pieces;
    const std::vector<Run> columns = RunsOf(plan.cols, ChangeGrid::kColumnShift);
    const std::vector<Run> bands = RunsOf(plan.rows, ChangeGrid::kBandShift);
    // The pieces that reach down to the band being looked at, by column.
    std::vector<size_t> open, stillOpen;
    for (const Run& band : bands) {
        size_t k = 0;
        for (size_t c = 0; c < columns.size();) {
            if (grid.at(band.tile, columns[c].tile) <= since) {
                ++c;
                continue;
            }
            size_t end = c + 1;
            while (end < columns.size() && grid.at(band.tile, columns[end].tile) > since) ++end;
            const size_t col0 = columns[c].begin, col1 = columns[end - 1].end;
            while (k < open.size() && pieces[open[k]].col0 < col0) ++k;
            if (k < open.size() && pieces[open[k]].col0 == col0 && pieces[open[k]].col1 == col1) {
                pieces[open[k]].row1 = band.end;
                stillOpen.push_back(open[k++]);
            } else {
                pieces.push_back(CopyPiece{band.begin, band.end, col0, col1});
                stillOpen.push_back(pieces.size() - 1);
            }
            c = end;
        }
        open.swap(stillOpen);
        stillOpen.clear();
    }
    return pieces;
}

}  // namespace vpm
