// Handing the C library's free heap back to the system. The heap keeps
// what was freed for the next allocation, and the process's resident size
// with it: after the start (the font's load, the display's) and after a
// run or a beep, most of that is never asked for again.
#pragma once

namespace vpm {

// Has every thread allocate from the one heap the process starts with. The
// C library gives each new thread a heap of its own, whose free end it
// keeps resident (above a hundred kilobytes each: the font's load, a run,
// the beep's player and its closing); the program's threads allocate
// little, and rarely at once. Before the first thread.
void ShareOneHeap();

// Gives the free pages of every heap arena back to the system. Costs a walk
// of the free lists (well under a millisecond); any thread.
void ReturnFreeHeap();

}  // namespace vpm
