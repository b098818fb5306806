// One round of a copy between two surfaces whose locks the caller holds:
// the four points clipped to both devices, the source row and column of
// every target pel (nearest sampling: rows and columns repeated or
// dropped, never combined), and the pels moved by the kernel
// (blit_kernel.h). A waiting fill of the target that the copy overwrites
// whole is not made.
#pragma once

#include <functional>

#include "platform/graphics/copy_memo.h"
#include "platform/graphics/surface.h"

namespace vpm {

// With stop, the copy ends early once stop() says so between two bands of
// rows; returns whether it was made whole.
bool CopyPels(Surface& dst, Surface& src, const CopyGeometry& copy, const std::function<bool()>& stop);

}  // namespace vpm
