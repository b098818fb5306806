// The desktops of the end-to-end matrix, started from Debian's packages on
// the test's own X server: X11 window managers on it, Wayland compositors
// nested in it (their output is a window of it, so xdotool drives them and
// screenshots see them). Each one runs with a runtime folder and a session
// bus of its own and is ended with its whole process group.
#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "program_process.h"

struct DesktopKind {
    const char* name;  // as in the CTest names: e2e.desktop.NAME.scaleK
    bool wayland;
    // The programs it needs from PATH.
    std::vector<const char*> needs;
};

// Every desktop of the matrix; "none" is X11 without a window manager.
const std::vector<DesktopKind>& AllDesktops();
const DesktopKind* FindDesktop(const std::string& name);

class DesktopSession {
public:
    // Starts the desktop on $DISPLAY; for Wayland with an output of this
    // scale. Check ready() / whyNot() afterwards.
    DesktopSession(const DesktopKind& kind, int scale);
    ~DesktopSession();

    // Up and taking clients within the time allowed. When it is not, why
    // (a line for the test's skip message, with the end of its log).
    bool ready() const { return ready_; }
    const std::string& whyNot() const { return whyNot_; }

    // What the program needs in its environment to reach the desktop.
    std::vector<EnvChange> programEnvironment() const;
    // A Wayland compositor's output as a window of the X server (device
    // pels), valid once ready.
    int outputX = 0, outputY = 0, outputWidth = 0, outputHeight = 0;
    // sway's own view of its windows (swaymsg -t get_tree), for what the
    // screen does not show: names and floating.
    std::string swayTree() const;
    // What the desktop printed, in full: for a failed test's report.
    std::string log() const;

    static constexpr int kOutputWidth = 1024, kOutputHeight = 768;

private:
    bool start(const std::vector<std::string>& argv, const std::vector<EnvChange>& env, uid_t uid);
    bool waitReady();
    std::string logTail() const;

    const DesktopKind& kind_;
    int scale_ = 1;
    std::unique_ptr<ChildProcess> process_;
    bool ready_ = false;
    std::string whyNot_;
    std::string runtimeDir_, logPath_, socket_, configPath_;
};
