/*
 * Turns the two display variables into driver names for SDL, or into one error line. Both
 * functions use the same test for a set variable, so the message names the ones that gave a
 * candidate.
 */
#include "platform/drivers/display/video_choice.h"

namespace vpm::display {

namespace {
bool isSet(const char* value) { return value && *value; }
}  // namespace

// Order matters: with both variables set, Wayland comes before X11.
std::vector<std::string> VideoDriverCandidates(const char* waylandDisplay, const char* x11Display) {
    std::vector<std::string> drivers;
    if (isSet(waylandDisplay)) drivers.push_back("wayland");
    // X11 only when a server is named: Xwayland is then a real fallback.
    if (isSet(x11Display)) drivers.push_back("x11");
    return drivers;
}

std::string NoDisplayMessage(const char* waylandDisplay, const char* x11Display, const std::string& sdlError) {
    if (!isSet(waylandDisplay) && !isSet(x11Display))
        return "vortane: cannot open a display (DISPLAY and WAYLAND_DISPLAY are not set)";
    std::string names;
    if (isSet(waylandDisplay)) names += std::string("WAYLAND_DISPLAY=") + waylandDisplay;
    // With both set this reads, for example, "WAYLAND_DISPLAY=wayland-0, DISPLAY=:0".
    if (isSet(x11Display)) names += std::string(names.empty() ? "" : ", ") + "DISPLAY=" + x11Display;
    std::string line = "vortane: cannot open a display (" + names + ")";
    if (!sdlError.empty()) line += ": " + sdlError;
    // One line, whatever the library said.
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    return line;
}

}  // namespace vpm::display
