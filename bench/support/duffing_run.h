// A Duffing run started the way the parameter dialog's OK starts it: its
// default values into the draw block, then the dialog's own start of a run.
#pragma once

// On the main thread of a running program; false when the run did not
// start (or there is no main thread to start it on).
bool StartDuffingRun();
