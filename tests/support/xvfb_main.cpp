// A private Xvfb for whoever needs one: the CTest fixtures of the end-to-end
// tests (before them and after them), the stress and bench scripts, and a
// command that must not see the user's display.
//
//   vortane_xvfb start STATE [--scale N] [--depth D] [--screen WxH]
//       starts Xvfb on a free display (WxH logical pels, 1280x1024 unless
//       told, times the scale, which it announces as Xft.dpi; D bits per
//       pel, 24 unless told), waits until it answers and writes its display
//       and pid to the file STATE; without Xvfb installed it writes why
//       into STATE (the tests then skip) and exits with 77, which CTest
//       shows as a skip. The server outlives this command.
//   vortane_xvfb stop STATE
//       stops that Xvfb and waits until it is gone
//   vortane_xvfb run [--screen WxH] -- COMMAND [ARGS...]
//       runs COMMAND with DISPLAY naming a server of its own (and no
//       WAYLAND_DISPLAY), stops the server afterwards, exits as COMMAND did
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/private_xvfb.h"
#include "tests/support/xserver_state.h"

namespace {

// The fixture's SKIP_RETURN_CODE in tests/e2e/CMakeLists.txt.
constexpr int kSkipped = 77;

struct Settings {
    int scale = 1, depth = 24, width = 1280, height = 1024;
};

// Reads the options from argv[at] on up to "--" or the end; false for one
// it does not know. *at is left after them (and after "--").
bool ReadOptions(int argc, char** argv, int* at, Settings* s) {
    while (*at < argc) {
        const std::string option = argv[*at];
        if (option == "--") {
            ++*at;
            return true;
        }
        if (*at + 1 >= argc) return false;
        const char* value = argv[*at + 1];
        if (option == "--scale") s->scale = std::max(1, std::atoi(value));
        else if (option == "--depth") s->depth = std::atoi(value);
        else if (option != "--screen" || std::sscanf(value, "%dx%d", &s->width, &s->height) != 2) return false;
        *at += 2;
    }
    return true;
}

XvfbOptions ServerOptions(const Settings& s) {
    XvfbOptions o;
    // The same logical screen at every scale.
    o.width = s.width * s.scale;
    o.height = s.height * s.scale;
    o.depth = s.depth;
    return o;
}

void PrintLog(const std::string& log) {
    std::fprintf(stderr, "---- %s\n%s----\n", log.c_str(), FileText(log).c_str());
}

int Start(const std::string& statePath, const Settings& settings) {
    // A server left by an interrupted run goes first.
    XServerState old;
    if (ReadXServerState(statePath, &old) && old.pid > 0) StopXvfb(old.pid);
    std::remove(statePath.c_str());

    if (!PrivateXvfb::Installed()) {
        XServerState none;
        none.skip = "Xvfb is not installed, so the end-to-end tests are skipped: install the xvfb and xdotool "
                    "packages (scripts/install-deps.sh does), then run ctest -L e2e or scripts/e2e.sh BUILD_DIR";
        if (!WriteXServerState(statePath, none)) return 1;
        std::printf("%s\n", none.skip.c_str());
        return kSkipped;
    }
    XvfbOptions options = ServerOptions(settings);
    // Nothing of CTest's output pipes may reach the server, or CTest would
    // wait for it to close them; it writes to its own log.
    options.logPath = statePath + ".log";
    options.diesWithParent = false;
    PrivateXvfb server(options);
    XServerState state;
    state.display = server.display();
    state.pid = server.pid();
    state.scale = settings.scale;
    if (!server.ok() || (settings.scale > 1 && !AnnounceScale(state.display, settings.scale))) {
        std::fprintf(stderr, "vortane_xvfb: %s\n", server.ok() ? "cannot announce the scale" : server.error().c_str());
        PrintLog(options.logPath);
        return 1;
    }
    if (!WriteXServerState(statePath, state)) {
        std::fprintf(stderr, "vortane_xvfb: cannot write %s\n", statePath.c_str());
        return 1;
    }
    server.release();
    std::printf("Xvfb on %s (pid %d)\n", state.display.c_str(), state.pid);
    return 0;
}

int Stop(const std::string& statePath) {
    XServerState state;
    if (!ReadXServerState(statePath, &state)) {
        std::printf("no X server recorded in %s\n", statePath.c_str());
        return 0;
    }
    std::remove(statePath.c_str());
    if (!state.skip.empty()) return 0;
    if (!StopXvfb(state.pid)) return 1;
    std::printf("Xvfb on %s (pid %d) stopped\n", state.display.c_str(), state.pid);
    return 0;
}

int Run(const Settings& settings, std::vector<std::string> command) {
    PrivateXvfb server(ServerOptions(settings));
    if (!server.ok()) {
        std::fprintf(stderr, "vortane_xvfb: %s\n", server.error().c_str());
        return 1;
    }
    ChildOptions child;
    child.argv = std::move(command);
    child.changes = {{"DISPLAY", server.display()}, {"WAYLAND_DISPLAY", std::nullopt}};
    child.inheritOutput = true;
    ChildProcess process(child);
    if (!process.started()) {
        std::fprintf(stderr, "vortane_xvfb: cannot start %s\n", child.argv[0].c_str());
        return 127;
    }
    const ExitStatus status = process.wait();
    return status.signaled ? 128 + status.code : status.code;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: vortane_xvfb start STATE [--scale N] [--depth D] [--screen WxH]\n"
                 "       vortane_xvfb stop STATE\n"
                 "       vortane_xvfb run [--screen WxH] -- COMMAND [ARGS...]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc >= 2 ? argv[1] : "";
    Settings settings;
    if (command == "start" && argc >= 3) {
        int at = 3;
        if (!ReadOptions(argc, argv, &at, &settings) || at != argc) return Usage();
        return Start(argv[2], settings);
    }
    if (command == "stop" && argc == 3) return Stop(argv[2]);
    if (command == "run") {
        int at = 2;
        if (!ReadOptions(argc, argv, &at, &settings) || at >= argc) return Usage();
        return Run(settings, std::vector<std::string>(argv + at, argv + argc));
    }
    return Usage();
}
