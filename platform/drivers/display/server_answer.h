// How a display server answered a connection of ours, asked before the
// display library connects (which would wait for ever, or print what the
// server said itself).
#pragma once

namespace vpm::display {

enum class ServerAnswer {
    Accepted,     // the server took the connection: it will take the library's
    Refused,      // the server said no, and why
    Silent,       // connected, and no answer within the time given
    Dropped,      // closed before it answered (an X server resetting)
    Unreachable,  // nothing to connect to there, or no descriptor to do it with
    Unknown,      // a name this check cannot follow: only the library can tell
};

}  // namespace vpm::display
