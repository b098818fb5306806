// A program the benches watch: started with stdin and stderr on /dev/null,
// killed and reaped when it goes out of scope.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class ChildProcess {
public:
    // args[0] is the program's path; the environment is ours.
    explicit ChildProcess(std::vector<std::string> args);
    // The same with env ("NAME=value" each) as its whole environment.
    ChildProcess(std::vector<std::string> args, std::vector<std::string> env);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }  // -1 when it could not start
    bool running();
    // The exit status, or -1 when it did not exit normally.
    int wait();

private:
    void start(std::vector<std::string>& args, char* const envp[]);

    pid_t pid_ = -1;
    bool reaped_ = false;
};
