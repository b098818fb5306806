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

// The same pels written past the caches, for a target this thread will not
// read again and another process reads next (a window's pels the display
// server takes). Each line of the target then costs one write to memory,
// where a cached store first fetches the line and takes it from whichever
// core last read it: when that is the display server's, on another cache,
// that fetch alone makes a whole-window copy several times slower. The
// stores are ordered only by FinishStreamedPels(), which must come before
// anyone else is told the pels are there.
void StreamPels(uint32_t* out, const uint32_t* in, size_t count);
void FinishStreamedPels();

}  // namespace vpm
