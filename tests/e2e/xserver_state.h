// The private X server of the end-to-end tests, as its CTest fixture leaves
// it for the tests: a small text file in the build folder, one key=value a
// line. Either the server's display and process id, or why there is none.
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

// The full path of a program found through PATH, or empty.
std::string FindInPath(const std::string& program);
