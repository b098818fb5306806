// Where the sound library looks for its server. Left to itself, libpulse
// walks the user's folders for one: it makes ~/.config/pulse (printing
// "Failed to create secure directory" where it cannot), a /tmp/pulse-*
// folder, and may start a server of its own. Named explicitly, the server
// is only connected to: none there means no sound, silently, and one that
// starts later is found at the next beep.
#pragma once

#include <string>

namespace vpm {

// The PULSE_SERVER value to use when the user set none: the user's socket
// under runtimeDir (XDG_RUNTIME_DIR, may be null or empty) if there is a
// runtime folder, the one of an older server in home's configuration
// folder if that socket is there, and the system-wide socket.
std::string DefaultSoundServers(const char* runtimeDir, const char* home);

// Sets PULSE_SERVER to the above unless it is set. Main thread, before any
// thread of ours exists (it writes the environment).
void NameTheSoundServer();

}  // namespace vpm
