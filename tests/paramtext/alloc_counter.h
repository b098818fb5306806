// Counts heap allocations made on the calling thread between Arm and
// Disarm, through every allocation function of the C library (operator new
// ends in them too). Lives in the test binary only.
#pragma once

namespace alloc_counter {

void Arm();
// The number of allocations since Arm; stops counting.
long Disarm();

}  // namespace alloc_counter
