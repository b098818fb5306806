// One round of a copy between two surfaces whose locks the caller holds,
// by its plan (copy_plan.h), its pels moved by the kernel (blit_kernel.h).
// A waiting fill of the target that the copy overwrites whole is not made.
// Given the source version whose copy the target already holds, only what
// changed in the source since then is made: the target pels that show the
// very pels set since, when nothing else was written (change_record.h),
// or else the pieces over the tiles that changed (changed_pieces.h).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/graphics/copy_plan.h"
#include "platform/graphics/surface.h"

namespace vpm {

// With stop, the copy ends early once stop() says so between two parts of
// it (bands of rows, pieces, pels); returns whether it was made whole.
// sourceSince: the version of src whose copy by this plan dst holds
// (CopyMemo::sourceVersionBehind), or none.
bool CopyPels(Surface& dst, Surface& src, const CopyPlan& plan, std::optional<uint64_t> sourceSince,
              const std::function<bool()>& stop);

}  // namespace vpm
