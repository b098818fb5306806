// Work handed to the main thread by another thread (the test API reads
// window records this way): run when the main loop next looks for
// messages, while the caller waits.
#pragma once

#include <functional>

namespace vpm {

// Runs fn on the main thread and returns when it has run (at once when
// called on the main thread). False when no main loop took it within
// timeoutMs or the window manager is not running.
bool RunOnMainThread(const std::function<void()>& fn, int timeoutMs = 10000);
// Runs what other threads handed over; main thread.
void RunMainTasks();
bool MainTasksPending();

}  // namespace vpm
