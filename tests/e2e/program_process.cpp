#include "program_process.h"

#include <unistd.h>

#include <cstdlib>

ProgramProcess::ProgramProcess(bool noDisplay) {
    std::vector<EnvChange> changes;
    if (noDisplay) changes = {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}};
    start(changes, {});
}

ProgramProcess::ProgramProcess(const std::vector<EnvChange>& changes, const std::vector<ChildLimit>& limits) {
    start(changes, limits);
}

void ProgramProcess::start(const std::vector<EnvChange>& changes, const std::vector<ChildLimit>& limits) {
    static int started = 0;
    errPath_ = "/tmp/vortane-e2e-" + std::to_string(getpid()) + "-" + std::to_string(started++) + ".err";
    ChildOptions o;
    o.argv = {VORTANE_BINARY};
    o.ofThisBuild = true;
    o.stderrPath = errPath_;
    o.limits = limits;
    // The program's own leaks are checked by the program tests on the null
    // display; here the display and audio libraries it loads would only
    // add noise (and turn its exit status into LeakSanitizer's).
    bool asanChanged = false;
    for (const EnvChange& c : changes) asanChanged |= c.name == "ASAN_OPTIONS";
    if (!asanChanged) {
        const char* asan = std::getenv("ASAN_OPTIONS");
        o.changes.push_back({"ASAN_OPTIONS", (asan ? std::string(asan) + ":" : std::string()) + "detect_leaks=0"});
    }
    o.changes.insert(o.changes.end(), changes.begin(), changes.end());
    child_ = std::make_unique<ChildProcess>(o);
}

ProgramProcess::~ProgramProcess() {
    child_.reset();
    unlink(errPath_.c_str());
}

int ProgramProcess::waitExit(int timeoutMs) {
    const ExitStatus s = child_->waitExit(timeoutMs);
    return s.ended && !s.signaled ? s.code : -1;
}

bool Xdotool(const std::string& args) {
    std::string cmd = "xdotool " + args + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}
