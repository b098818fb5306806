// A window's changed rows, as Damage::rectangles() gives them, joined into
// a few rectangles for the display server. Each rectangle a present sends
// costs the server a request and the copy of its pels: a run's scattered
// points change a span in hundreds of rows, and sent row by row they cost
// more in requests than the pels between them cost in copying.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/base/pel_rect.h"

namespace vpm {

// The most rectangles a present sends: enough for the few dozen points a
// run sets between two presents to go as points.
constexpr size_t kMostPresentAreas = 64;

// Joins neighbouring rectangles of `rows` (from the top, none above the one
// before it) while the pels a join adds that were not asked for stay small,
// then as long as more than `most` are left. The result covers every pel
// of `rows`, is ordered from the top and its rectangles do not overlap.
std::vector<PelRect> FewAreas(std::vector<PelRect> rows, size_t most = kMostPresentAreas);

}  // namespace vpm
