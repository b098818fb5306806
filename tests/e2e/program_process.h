// The real program as a child process, and xdotool to drive it.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "program_spawn.h"

// A variable of the program's environment set to a value, or unset.
struct EnvChange {
    std::string name;
    std::optional<std::string> value;
};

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
    bool running();
    // Sends a signal to the program (SIGTERM: as a session ending it).
    void signal(int sig);
    std::string stderrText() const;  // what it printed on stderr so far
    pid_t pid() const { return pid_; }

private:
    void start(const std::vector<EnvChange>& changes, const std::vector<ChildLimit>& limits = {});

    pid_t pid_ = -1;
    int status_ = -1;
    std::string errPath_;
};

// Runs xdotool with the given arguments (words separated by blanks);
// true when it succeeded.
bool Xdotool(const std::string& args);
