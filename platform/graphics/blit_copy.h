// One round of a copy between two surfaces whose locks the caller holds
// (copy_plan.h says where each pel comes from), its pels moved by the
// kernel (blit_kernel.h). A waiting fill of the target that the copy
// overwrites whole is not made. Given the source version that the target
// already holds this very copy of, only the pieces whose source changed
// since then are made (changed_pieces.h).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/graphics/copy_memo.h"
#include "platform/graphics/surface.h"

namespace vpm {

// With stop, the copy ends early once stop() says so between two bands of
// rows; returns whether it was made whole. sourceSince: the version of src
// whose copy dst holds (CopyMemo::sourceVersionBehind), or none.
bool CopyPels(Surface& dst, Surface& src, const CopyGeometry& copy, std::optional<uint64_t> sourceSince,
              const std::function<bool()>& stop);

}  // namespace vpm
