// A copy between two surfaces that lets the user's thread in: made by any
// other thread, it looks between two bands of rows whether the user's
// thread waits for either surface, and if so lets go of both and starts
// again once that thread has had them (blit_give_way.cpp says why).
#pragma once

#include "platform/graphics/copy_memo.h"
#include "platform/graphics/gpi_objects.h"
#include "platform/graphics/surface.h"

namespace vpm {

// Copies into dst, the surface of the target space tps, from src; takes
// both locks itself.
void CopyGivingWay(PresentationSpace& tps, Surface& dst, Surface& src, const CopyGeometry& copy);

}  // namespace vpm
