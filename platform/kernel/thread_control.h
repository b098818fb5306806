// Hooks of the thread service for the test API.
#pragma once

#include <cstddef>

namespace vpm::kernel {

// The next DosCreateThread fails (ERROR_NO_THREAD) without starting a thread.
void FailNextThreadCreation();
// Threads started by DosCreateThread whose procedure has not yet returned.
size_t RunningThreadCount();
// Waits until every thread started so far has ended, and reaps them.
void WaitForAllThreads();

}  // namespace vpm::kernel
