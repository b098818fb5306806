#include "program_process.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "program_spawn.h"

extern char** environ;

ProgramProcess::ProgramProcess(bool noDisplay) {
    std::vector<EnvChange> changes;
    if (noDisplay) changes = {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}};
    start(changes);
}

ProgramProcess::ProgramProcess(const std::vector<EnvChange>& changes, const std::vector<ChildLimit>& limits) {
    start(changes, limits);
}

void ProgramProcess::start(const std::vector<EnvChange>& changes, const std::vector<ChildLimit>& limits) {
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

    pid_ = SpawnProgram(VORTANE_BINARY, envp.data(), errPath_, limits);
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

std::string ProgramProcess::stderrText() const { return FileText(errPath_); }

bool Xdotool(const std::string& args) {
    std::string cmd = "xdotool " + args + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}
