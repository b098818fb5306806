/*
 * Starts the program and follows it by polling waitpid through running(), which stores the exit
 * status that the other methods then hand out or act on.
 */
#include "program_child.h"

#include <signal.h>
#include <string.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "tests/e2e/program_spawn.h"

extern char** environ;

std::string ExitStatus::text() const {
    if (!ended) return "still running";
    if (signaled) return std::string("killed by signal ") + std::to_string(code) + " (" + strsignal(code) + ")";
    return "exit code " + std::to_string(code);
}

ProgramChild::ProgramChild(const std::string& binary, const std::string& stderrPath) : errPath_(stderrPath) {
    pid_ = SpawnProgram(binary, environ, errPath_);
}

ProgramChild::~ProgramChild() {
    if (running()) {
        kill(pid_, SIGKILL);
        // Reaps the killed child, so that no zombie is left.
        waitpid(pid_, nullptr, 0);
    }
}

bool ProgramChild::running() {
    // Once reaped, the pid may go to another process, so it must not be waited for or signalled
    // again.
    if (pid_ <= 0 || status_.ended) return false;
    int st = 0;
    pid_t r = waitpid(pid_, &st, WNOHANG);
    if (r == 0) return true;
    status_.ended = true;
    if (r == pid_ && WIFSIGNALED(st)) {
        status_.signaled = true;
        status_.code = WTERMSIG(st);
    } else {
        // A failed waitpid counts as ended too, with code 255, so that callers stop polling.
        status_.code = r == pid_ ? WEXITSTATUS(st) : 255;
    }
    return false;
}

ExitStatus ProgramChild::waitExit(int timeoutMs) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (running() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    running();
    return status_;
}

void ProgramChild::signal(int sig) {
    // running() comes first because it notices an exit that nobody has collected yet.
    if (running()) kill(pid_, sig);
}

std::string ProgramChild::stderrText() const { return FileText(errPath_); }
