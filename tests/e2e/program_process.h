// The real program as a child process of an end-to-end test, and xdotool to
// drive it.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/child_process.h"

class ProgramProcess {
public:
    // Starts the program; with noDisplay, without DISPLAY and WAYLAND_DISPLAY.
    explicit ProgramProcess(bool noDisplay = false);
    // Starts it with these changes to the test's environment (they win
    // over the leak-check default below).
    explicit ProgramProcess(const std::vector<EnvChange>& changes, const std::vector<ChildLimit>& limits = {});
    ~ProgramProcess();  // kills it if it still runs
    // Waits up to timeoutMs for the exit; the exit status (0..255), -1 on a
    // signal or time-out.
    int waitExit(int timeoutMs);
    bool running() { return child_->running(); }
    // Sends a signal to the program (SIGTERM: as a session ending it).
    void signal(int sig) { child_->signal(sig); }
    std::string stderrText() const { return child_->stderrText(); }  // what it printed on stderr so far
    pid_t pid() const { return child_->pid(); }

private:
    void start(const std::vector<EnvChange>& changes, const std::vector<ChildLimit>& limits);

    std::string errPath_;
    std::unique_ptr<ChildProcess> child_;
};

// Runs xdotool with the given arguments (words separated by blanks);
// true when it succeeded.
bool Xdotool(const std::string& args);
// "x y", as xdotool's mousemove wants a screen point.
inline std::string At(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }
