// Where every pel of a copy comes from: the four points clipped to both
// devices, and for each target column and row the source column and row
// (nearest sampling: rows and columns repeated or dropped, never combined),
// all in device pels of the two surfaces.
#pragma once

#include <vector>

#include "platform/graphics/copy_memo.h"
#include "platform/graphics/pel_rect.h"
#include "platform/graphics/surface.h"

namespace vpm {

struct CopyPlan {
    // Target column copied.x0 + i takes source column cols[i], target row
    // copied.y0 + j source row rows[j]; both tables never go down.
    std::vector<int> cols, rows;
    PelRect copied;  // in the target, device pels
    bool empty() const { return cols.empty() || rows.empty(); }
};

// The plan of `copy` from src into dst; empty when no pel is copied.
CopyPlan PlanCopy(const Surface& dst, const Surface& src, const CopyGeometry& copy);

}  // namespace vpm
