#include "program_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

extern char** environ;

ProgramProcess::ProgramProcess(bool noDisplay) {
    std::vector<EnvChange> changes;
    if (noDisplay) changes = {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}};
    start(changes);
}

ProgramProcess::ProgramProcess(const std::vector<EnvChange>& changes) { start(changes); }

void ProgramProcess::start(const std::vector<EnvChange>& changes) {
    static int started = 0;
    errPath_ = "/tmp/vortane-e2e-" + std::to_string(getpid()) + "-" + std::to_string(started++) + ".err";
    std::vector<std::string> env;
    // The program's own leaks are checked by the program tests on the null
    // display; here the display and audio libraries it loads would only
    // add noise (and turn its exit status into LeakSanitizer's).
    std::string asanOptions = "ASAN_OPTIONS=";
    auto changed = [&](const std::string& kv) {
        for (const EnvChange& c : changes)
            if (kv.rfind(c.name + "=", 0) == 0) return true;
        return false;
    };
    for (char** e = environ; *e; e++) {
        std::string kv(*e);
        if (changed(kv)) continue;
        if (kv.rfind(asanOptions, 0) == 0) {
            asanOptions = kv + ":";
            continue;
        }
        env.push_back(kv);
    }
    bool asanChanged = false;
    for (const EnvChange& c : changes) {
        if (c.value) env.push_back(c.name + "=" + *c.value);
        asanChanged |= c.name == "ASAN_OPTIONS";
    }
    if (!asanChanged) env.push_back(asanOptions + "detect_leaks=0");
    std::vector<char*> envp;
    for (auto& kv : env) envp.push_back(kv.data());
    envp.push_back(nullptr);

    pid_ = fork();
    if (pid_ == 0) {
        // The program dies with the test, so a failed test leaves nothing
        // behind; its output is not the test's (a program left running would
        // hold the test runner's pipes open).
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        int in = open("/dev/null", O_RDONLY), out = open("/dev/null", O_WRONLY);
        int err = open(errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0) _exit(127);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        char* argv[] = {const_cast<char*>(VORTANE_BINARY), nullptr};
        execve(VORTANE_BINARY, argv, envp.data());
        _exit(127);
    }
}

ProgramProcess::~ProgramProcess() {
    if (running()) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    unlink(errPath_.c_str());
}

bool ProgramProcess::running() {
    if (pid_ <= 0 || status_ != -1) return false;
    int st = 0;
    pid_t r = waitpid(pid_, &st, WNOHANG);
    if (r == 0) return true;
    status_ = (r == pid_ && WIFEXITED(st)) ? WEXITSTATUS(st) : 1000;
    return false;
}

int ProgramProcess::waitExit(int timeoutMs) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (running()) {
        if (std::chrono::steady_clock::now() > end) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return status_ == 1000 ? -1 : status_;
}

void ProgramProcess::signal(int sig) {
    if (running()) kill(pid_, sig);
}

std::string ProgramProcess::stderrText() const {
    std::ifstream in(errPath_);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool Xdotool(const std::string& args) {
    std::string cmd = "xdotool " + args + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}
