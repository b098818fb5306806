// The default colour table: what a colour index (CLR_*) draws with.
#pragma once

#include <cstdint>

namespace vpm {

// 0x00RRGGBB of an index of the default colour table; unknown indexes give
// the neutral colour.
uint32_t DefaultColorRgb(long index);

}  // namespace vpm
