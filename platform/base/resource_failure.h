// A resource the program cannot do without and cannot have (a window's
// surface, a wake channel, a window, a visual, the memory for the picture):
// one line of ours on stderr, then exit status 1. Nothing waits on without
// it, and nothing shows what is not there.
#pragma once

#include <string>

namespace vpm {

// "vortane: cannot make WHAT: WHY" (WHY left out when empty), as one line,
// then the process ends at once with 1: other threads may be at work, and
// no destructor may run under them.
[[noreturn]] void ExitForMissingResource(const std::string& what, const std::string& why);

// The line itself.
std::string MissingResourceLine(const std::string& what, const std::string& why);

// From now on, memory that runs out where nothing catches it (on any
// thread) ends the program with "vortane: out of memory" and 1 rather than
// an abort; every other uncaught exception still aborts.
void ReportUncaughtOutOfMemory();

}  // namespace vpm
