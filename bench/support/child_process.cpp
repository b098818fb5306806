/*
 * Spawns a program and keeps track of whether it has been reaped. Both constructors go through
 * start(), which leaves pid_ at -1 on failure. The other methods share pid_ and reaped_: once the
 * child is reaped its pid is neither signalled nor waited for again, since the system may give it
 * to another process.
 */
#include "child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

ChildProcess::ChildProcess(std::vector<std::string> args) { start(args, environ); }

ChildProcess::ChildProcess(std::vector<std::string> args, std::vector<std::string> env) {
    std::vector<char*> envp;
    for (std::string& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    start(args, envp.data());
}

void ChildProcess::start(std::vector<std::string>& args, char* const envp[]) {
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    // Descriptor 1 is left alone, so the child writes to our stdout.
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // No PATH search: argv[0] must be a path.
    if (posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), envp) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0 && !reaped_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

// A call that finds the child ended reaps it and drops its status, so a later wait() returns -1.
bool ChildProcess::running() {
    if (pid_ <= 0 || reaped_) return false;
    if (waitpid(pid_, nullptr, WNOHANG) == 0) return true;
    reaped_ = true;
    return false;
}

int ChildProcess::wait() {
    int status = 0;
    if (pid_ > 0 && !reaped_ && waitpid(pid_, &status, 0) == pid_) {
        reaped_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    reaped_ = true;
    return -1;
}
