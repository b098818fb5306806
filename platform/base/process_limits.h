// What the process's resource limits (ulimit -n, -v, -d) leave it. Where
// they are tight, the start does one thing at a time, in a fixed order, so
// that what runs out is the same on every start and is reported as such.
#pragma once

#include <cstddef>

namespace vpm {

// The file descriptors that can still be opened, counted up to `enough`
// (a generous limit costs nothing to look at).
int FreeDescriptors(int enough);

// Whether the address space or the data size is limited at all.
bool MemoryLimited();

// Whether `bytes` more of memory could be had at this moment (a mapping
// of that size is made and let go again).
bool RoomFor(size_t bytes);

}  // namespace vpm
