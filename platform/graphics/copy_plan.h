// Where every pel of a copy comes from: the four points clipped to both
// devices, and for each target column and row the source column and row
// (nearest sampling: rows and columns repeated or dropped, never combined),
// all in device pels of the two surfaces; and the other way round, which
// target columns and rows show a source column or row, for a copy that
// redoes only what changed in the source.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/graphics/change_record.h"
#include "platform/graphics/copy_geometry.h"
#include "platform/base/pel_rect.h"
#include "platform/graphics/row_gather.h"
#include "platform/graphics/surface.h"

namespace vpm {

// Consecutive entries [begin, end) of a table.
struct TableRun {
    size_t begin = 0, end = 0;
    bool empty() const { return end <= begin; }
};

class CopyPlan {
public:
    // Target column copied.x0 + i takes source column cols[i], target row
    // copied.y0 + j source row rows[j]; both tables never go down.
    std::vector<int> cols, rows;
    PelRect copied;  // in the target, device pels
    bool empty() const { return cols.empty() || rows.empty(); }

    // The entries of cols (rows) that take source column (row) s: none for
    // a column a compress drops.
    TableRun columnsShowing(int s) const { return Showing(byColumn_, columnBase_, s); }
    TableRun rowsShowing(int s) const { return Showing(byRow_, rowBase_, s); }

    // The tables in runs of entries from one tile column or one band of the
    // source (change_record.h), left to right and top to bottom.
    struct TileRun {
        TableRun entries;
        int tile;
    };
    const std::vector<TileRun>& columnTiles() const { return columnTiles_; }
    const std::vector<TileRun>& rowBands() const { return rowBands_; }
    // How a row of the whole copy is built from its source row.
    const GatherPlan& gather() const { return gather_; }

    // Builds the lookups above, once the tables are made.
    void index();

private:
    static TableRun Showing(const std::vector<TableRun>& by, int base, int s) {
        const auto i = static_cast<size_t>(s) - static_cast<size_t>(base);
        return s >= base && i < by.size() ? by[i] : TableRun{};
    }
    std::vector<TableRun> byColumn_, byRow_;  // by source column (row) from the first one
    int columnBase_ = 0, rowBase_ = 0;
    std::vector<TileRun> columnTiles_, rowBands_;
    GatherPlan gather_;
};

// The plan of `copy` from src into dst; empty when no pel is copied.
CopyPlan PlanCopy(const Surface& dst, const Surface& src, const CopyGeometry& copy);

}  // namespace vpm
