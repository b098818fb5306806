// The program has nothing to say on a desktop session bus, but the display
// library connects to one when it starts. Where no bus is running, libdbus
// would start one of its own (X11 autolaunch) that outlives the program;
// this keeps it from doing so.
#pragma once

namespace vpm::display {

// The value to give DBUS_SESSION_BUS_ADDRESS before the display library
// starts, or null to leave the environment as it is: a set address is kept,
// the user bus under XDG_RUNTIME_DIR is used when it is there, and
// otherwise the address is one no library can connect to, so none
// autolaunches a daemon.
const char* SessionBusAddressOverride(const char* busAddress, const char* runtimeDir, bool userBusExists);

// Applies the override to this process's environment.
void KeepSessionBusFromAutolaunching();

}  // namespace vpm::display
