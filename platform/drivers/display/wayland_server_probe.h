// Whether the Wayland compositor that WAYLAND_DISPLAY names answers, asked
// on a connection of our own before SDL connects: SDL's first round trip
// waits for ever on a compositor that accepts a connection and never
// answers, and the Wayland library prints its own line for each try when
// XDG_RUNTIME_DIR is missing. Main thread.
#pragma once

#include <chrono>
#include <string>

#include "platform/drivers/display/server_answer.h"

namespace vpm::display {

struct WaylandCheck {
    ServerAnswer answer = ServerAnswer::Unknown;
    std::string reason;  // what stood in the way
};

// `patience` bounds the whole check.
WaylandCheck CheckWaylandServer(std::chrono::milliseconds patience);

}  // namespace vpm::display
