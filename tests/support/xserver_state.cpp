/*
 * Turns an XServerState into key=value lines and back, the reader passing over unknown keys and
 * lines without '=', and rejecting a file that gives both a display and a skip reason, or neither.
 */
#include "tests/support/xserver_state.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

bool ReadXServerState(const std::string& path, XServerState* state) {
    std::ifstream in(path);
    if (!in) return false;
    // Filled apart from *state, which keeps its old contents whenever false is returned.
    XServerState read;
    for (std::string line; std::getline(in, line);) {
        size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "display") read.display = value;
        else if (key == "pid") read.pid = static_cast<pid_t>(std::atol(value.c_str()));
        else if (key == "skip") read.skip = value;
        else if (key == "scale") read.scale = std::max(1, std::atoi(value.c_str()));
    }
    if (read.display.empty() == read.skip.empty()) return false;  // exactly one of them
    *state = read;
    return true;
}

bool WriteXServerState(const std::string& path, const XServerState& state) {
    // Written whole under another name first: a test never reads half of it.
    const std::string temp = path + ".tmp";
    {
        // The inner scope closes the stream before the rename; a failed flush returns early and
        // leaves the file at path as it was.
        std::ofstream out(temp, std::ios::trunc);
        if (state.skip.empty())
            out << "display=" << state.display << "\npid=" << state.pid << "\nscale=" << state.scale << "\n";
        else out << "skip=" << state.skip << "\n";
        if (!out.flush()) return false;
    }
    return std::rename(temp.c_str(), path.c_str()) == 0;
}
