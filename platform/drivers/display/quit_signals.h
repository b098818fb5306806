// SIGTERM, SIGINT and SIGHUP ask the program to end the way closing its
// window does: the main loop sees a quit request and the program shuts
// down in order and exits with 0, instead of dying in the middle of a run.
#pragma once

namespace vpm::display {

// Installs the handlers (once; later calls do nothing). A signal that was
// ignored when the process started (nohup) stays ignored.
void CatchQuitSignals();
// True once per received quit signal (or burst of them). Main thread.
bool TakeQuitRequest();

}  // namespace vpm::display
