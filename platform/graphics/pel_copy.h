// A run of pels copied at memory speed wherever the two rows lie. When the
// target starts less than 64 bytes past the source modulo a page, every
// load meets a store just made to an address with the same low bits, and
// the processor stalls on that false dependence: the C library's copy runs
// about 1.5 times slower there and a plain loop ten times. Such runs go
// through a small buffer that lies well away from both.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vpm {

void CopyPels(uint32_t* out, const uint32_t* in, size_t count);

}  // namespace vpm
