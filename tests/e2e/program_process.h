// The real program as a child process, and xdotool to drive it.
#pragma once

#include <string>
#include <sys/types.h>

class ProgramProcess {
public:
    // Starts the program; with noDisplay, without DISPLAY and WAYLAND_DISPLAY.
    explicit ProgramProcess(bool noDisplay = false);
    ~ProgramProcess();  // kills it if it still runs
    // Waits up to timeoutMs for the exit; the exit status (0..255), -1 on a
    // signal or time-out.
    int waitExit(int timeoutMs);
    bool running();
    std::string stderrText() const;  // what it printed on stderr so far

private:
    pid_t pid_ = -1;
    int status_ = -1;
    std::string errPath_;
};

// Runs xdotool with the given arguments (words separated by blanks);
// true when it succeeded.
bool Xdotool(const std::string& args);
