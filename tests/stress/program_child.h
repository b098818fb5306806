// The program under test as a child process: its stderr goes to a file the
// driver reads afterwards, and it dies with the driver.
#pragma once

#include <sys/types.h>

#include <string>

struct ExitStatus {
    bool ended = false;     // false: still running when the wait gave up
    bool signaled = false;
    int code = 0;           // exit code, or the signal number when signaled
    std::string text() const;
};

class ProgramChild {
public:
    ProgramChild(const std::string& binary, const std::string& stderrPath);
    ~ProgramChild();  // kills it if it still runs
    ProgramChild(const ProgramChild&) = delete;
    ProgramChild& operator=(const ProgramChild&) = delete;
    pid_t pid() const { return pid_; }
    bool running();
    // Waits up to timeoutMs; ended is false if it still runs then.
    ExitStatus waitExit(int timeoutMs);
    ExitStatus status() const { return status_; }
    void signal(int sig);
    std::string stderrText() const;

private:
    pid_t pid_ = -1;
    ExitStatus status_;
    std::string errPath_;
};
