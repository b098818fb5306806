// A private X server as `vortane_xvfb start` leaves it for those who use it
// (the end-to-end tests under CTest, the stress and bench scripts): a small
// text file, one key=value a line. Either the server's display and process
// id, or why there is none.
#pragma once

#include <string>
#include <sys/types.h>

struct XServerState {
    std::string display;  // ":93"; empty when there is no server
    pid_t pid = 0;
    std::string skip;  // why there is no server, said to a person
    int scale = 1;     // the desktop's scale the server announces (Xft.dpi)
};

bool ReadXServerState(const std::string& path, XServerState* state);
bool WriteXServerState(const std::string& path, const XServerState& state);
