// The parts of a copy whose source changed since a version: target
// rectangles, each built from source tiles changed after it (change_record.h)
// and nothing else. Rows of target pels that take their source rows from
// one band of the source go together, and so do columns that take theirs
// from one tile column; next changed tiles make one piece, and a
// piece with the same columns as one just above it makes that one taller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/graphics/change_record.h"
#include "platform/graphics/copy_plan.h"

namespace vpm {

// Target rows plan.copied.y0 + [row0, row1) and columns plan.copied.x0 +
// [col0, col1): indexes into the plan's tables.
struct CopyPiece {
    size_t row0, row1, col0, col1;
};

// The pieces of `plan` whose source pels may differ from what they were at
// version `since` of the source whose changes these are, from the top down (by
// row0): every other target pel of the plan takes a source pel unchanged
// since then.
std::vector<CopyPiece> ChangedPieces(const CopyPlan& plan, const ChangeRecord& changes, uint64_t since);

}  // namespace vpm
