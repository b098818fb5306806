// The end of the drivers, in the one order that is safe: the audio driver
// lets go of the library first (its own thread may still be opening the
// device after the last beep returned), then the display closes. Main
// thread only, from the window manager's shutdown.
#pragma once

namespace vpm {

void ShutDownDrivers();

}  // namespace vpm
