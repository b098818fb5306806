// Starting SDL's video on one driver ("x11" or "wayland") once the display
// server has shown it answers. The server is asked first on a connection
// of our own: one that refuses gets its reason said once, one that never
// answers is given up after a few seconds, and only an X server that drops
// the connection (resetting itself when its last client left) is asked
// again, for about a second and a half.
#pragma once

#include <string>

namespace vpm::display {

// True once SDL's video and events run on that driver; else false and
// *error says why, in words for the user (no line break).
bool StartVideoSubsystem(const std::string& driver, std::string* error);

}  // namespace vpm::display
