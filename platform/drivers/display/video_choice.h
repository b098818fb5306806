// Which SDL video driver to ask for, from the environment. Named explicitly
// so SDL never falls back silently to an off-screen driver.
#pragma once

#include <string>
#include <vector>

namespace vpm::display {

// The drivers to try, in order, given the values of WAYLAND_DISPLAY and
// DISPLAY (null or empty: not set). Empty when there is no display at all.
std::vector<std::string> VideoDriverCandidates(const char* waylandDisplay, const char* x11Display);

// The one line to print when no display could be opened.
std::string NoDisplayMessage(const char* waylandDisplay, const char* x11Display, const std::string& sdlError);

}  // namespace vpm::display
