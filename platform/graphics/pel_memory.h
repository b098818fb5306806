// Where the pels of surfaces and bitmaps come from: page-aligned blocks
// (see page_aligned.h). A block that cannot be had throws std::bad_alloc;
// the code that makes the surface knows what it is for, says so in one
// line and ends the program (ExitForMissingPels): a window without its
// pels would show what was on the screen before it, a picture without
// them nothing at all.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vpm {

uint32_t* AllocatePels(size_t count);

// "vortane: cannot make WHAT of W x H pels: out of memory", exit 1.
[[noreturn]] void ExitForMissingPels(const char* what, int width, int height);

// Tests: after `skipped` more blocks the next one fails, as if memory had
// run out.
void FailPelAllocation(int skipped);

}  // namespace vpm
