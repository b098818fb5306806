/*
 * Starts one desktop from a table of kinds, waits until programs can connect to it and takes it
 * down again with its folder. The constructor builds the command line and environment by name,
 * start() launches the process and waitReady() polls it; a failure on the way leaves ready_ false
 * and a reason in whyNot_. waitReady() also stores what later calls hand out: the output's box
 * and, for sway, the socket name in programEnvironment().
 */
#include "desktop_session.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/wait_for.h"
#include "x11_desktop.h"
#include "x11_screen.h"

namespace {

// Limit for the polling in waitReady(); the fixed sleeps after it come on top.
constexpr int kStartTimeoutMs = 30000;

// sway refuses to run as root; it runs as this unprivileged user, with a
// runtime folder it owns.
constexpr const char* kSwayUser = "nobody";

}  // namespace

// The table is built at the first call and lives until the program ends, so the pointers
// FindDesktop() returns, and the reference a session keeps in kind_, stay valid.
const std::vector<DesktopKind>& AllDesktops() {
    static const std::vector<DesktopKind> all = {
        {"none", false, {}},
        {"openbox", false, {"openbox"}},
        {"xfwm4", false, {"xfwm4", "dbus-run-session"}},
        {"mutter-x11", false, {"mutter", "dbus-run-session"}},
        {"kwin-x11", false, {"kwin_x11", "dbus-run-session"}},
        {"weston", true, {"weston"}},
        {"sway", true, {"sway", "swaymsg", "setpriv"}},
        {"mutter-wayland", true, {"mutter", "dbus-run-session"}},
        {"kwin-wayland", true, {"kwin_wayland", "dbus-run-session"}},
    };
    return all;
}

// Compares the text of the names. An unknown name gives null, which callers must check before they
// use the result; the entry belongs to the table.
const DesktopKind* FindDesktop(const std::string& name) {
    for (const DesktopKind& k : AllDesktops())
        if (name == k.name) return &k;
    return nullptr;
}

DesktopSession::DesktopSession(const DesktopKind& kind, int scale) : kind_(kind), scale_(scale) {
    // Checked before anything is created, so a missing program leaves neither folder nor process
    // behind.
    for (const char* program : kind.needs)
        if (FindInPath(program).empty()) {
            whyNot_ = std::string(program) + " is not installed (scripts/install-deps.sh --test installs it)";
            return;
        }
    const std::string name = kind.name;
    // With no window manager there is nothing to start: process_ stays null and runtimeDir_ empty,
    // and the destructor checks for both.
    if (name == "none") {
        ready_ = true;
        return;
    }
    // mkdtemp() writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char dir[] = "/tmp/vortane-desktop-XXXXXX";
    if (!mkdtemp(dir)) {
        whyNot_ = "cannot make a runtime folder";
        return;
    }
    // Stored as soon as the folder exists, so that the destructor removes it after each of the
    // early returns below too.
    runtimeDir_ = dir;
    chmod(dir, 0700);
    logPath_ = runtimeDir_ + "/desktop.log";
    // weston, mutter and kwin are told to use this socket name; sway picks its own, and
    // waitReady() then overwrites this one.
    socket_ = "vortane-" + name;
    const std::string k = std::to_string(scale);
    const std::string w = std::to_string(kOutputWidth), h = std::to_string(kOutputHeight);
    std::vector<EnvChange> env = {{"XDG_RUNTIME_DIR", runtimeDir_}, {"WAYLAND_DISPLAY", std::nullopt}};
    std::vector<std::string> argv;
    uid_t uid = 0;
    if (name == "openbox") {
        argv = {"openbox", "--sm-disable"};
    } else if (name == "xfwm4") {
        argv = {"dbus-run-session", "--", "xfwm4", "--compositor=off"};
    } else if (name == "mutter-x11") {
        argv = {"dbus-run-session", "--", "mutter", "--x11", "--replace"};
    } else if (name == "kwin-x11") {
        argv = {"dbus-run-session", "--", "kwin_x11", "--replace"};
        env.push_back({"QT_QPA_PLATFORM", "xcb"});
        env.push_back({"KWIN_COMPOSE", "N"});
    } else if (name == "weston") {
        // The output's window has the same size at every scale.
        argv = {"weston", "--backend=x11-backend.so", "--socket=" + socket_,
                "--width=" + std::to_string(kOutputWidth / scale), "--height=" + std::to_string(kOutputHeight / scale),
                "--scale=" + k, "--idle-time=0"};
    } else if (name == "sway") {
        configPath_ = runtimeDir_ + "/sway.config";
        // The temporary stream closes at the end of the statement, so the file is complete before
        // sway starts. At scale 2 the output line begins "output * mode 1024x768 scale 2".
        std::ofstream(configPath_) << "xwayland disable\n"
                                   << "output * mode " << w << "x" << h << " scale " << k
                                   << " bg #336699 solid_color\n";
        const passwd* user = getpwnam(kSwayUser);
        if (!user) {
            whyNot_ = std::string("there is no user ") + kSwayUser + " to run sway as (it refuses root)";
            return;
        }
        uid = user->pw_uid;
        // The folder has mode 0700, so without the new owner sway could neither read its
        // configuration there nor create its sockets.
        if (chown(runtimeDir_.c_str(), user->pw_uid, user->pw_gid) != 0) {
            whyNot_ = "cannot give sway its runtime folder";
            return;
        }
        // setpriv replaces itself with sway once it has changed the ids, so the child that
        // waitReady() watches is sway itself.
        argv = {"setpriv", "--reuid=" + std::to_string(user->pw_uid), "--regid=" + std::to_string(user->pw_gid),
                "--clear-groups", "sway", "-c", configPath_};
        env.push_back({"WLR_BACKENDS", "x11"});
        env.push_back({"WLR_RENDERER", "pixman"});
        env.push_back({"WLR_X11_OUTPUTS", "1"});
        env.push_back({"WLR_LIBINPUT_NO_DEVICES", "1"});
        env.push_back({"HOME", runtimeDir_});
    } else if (name == "mutter-wayland") {
        argv = {"dbus-run-session", "--", "mutter", "--nested", "--no-x11", "--wayland-display=" + socket_};
        env.push_back({"MUTTER_DEBUG_DUMMY_MODE_SPECS", w + "x" + h});
        env.push_back({"MUTTER_DEBUG_DUMMY_MONITOR_SCALES", k});
    } else if (name == "kwin-wayland") {
        // Debian gives kwin_wayland the file capability cap_sys_resource;
        // where that is outside the capability bounding set (containers)
        // exec refuses it. A copy has no file capabilities and runs; its
        // name must stay, kwin's Qt platform plugin checks it.
        const std::string copy = runtimeDir_ + "/kwin_wayland";
        // With an error_code a failed copy is reported here instead of thrown, and becomes a
        // reason in whyNot_.
        std::error_code error;
        std::filesystem::copy_file(FindInPath("kwin_wayland"), copy, error);
        if (error) {
            whyNot_ = "cannot copy kwin_wayland to run it: " + error.message();
            return;
        }
        // Its window is the output's logical size times the scale.
        argv = {"dbus-run-session", "--", copy, "--socket", socket_, "--width", std::to_string(kOutputWidth / scale),
                "--height", std::to_string(kOutputHeight / scale), "--scale", k, "--no-lockscreen"};
        env.push_back({"KWIN_COMPOSE", "Q"});
        env.push_back({"QT_QPA_PLATFORM", "wayland"});
    }
    // start() has already filled in whyNot_ when it fails.
    if (!start(argv, env, uid)) return;
    ready_ = waitReady();
}

DesktopSession::~DesktopSession() {
    // The whole group: dbus-run-session's bus and the compositor's helpers
    // (swaybg, Xwayland) go with it.
    if (process_) process_->stop(5000);
    // The process goes before the folder, which holds the log and sockets it uses while it runs.
    process_.reset();
    if (!runtimeDir_.empty()) std::filesystem::remove_all(runtimeDir_);
}

bool DesktopSession::start(const std::vector<std::string>& argv, const std::vector<EnvChange>& env, uid_t uid) {
    // Made here, so that a desktop running as another user may write it.
    std::ofstream(logPath_).flush();
    // A uid of 0 means no change of user, so the log keeps its owner; a group of -1 tells chown()
    // to leave the group alone.
    if (uid && chown(logPath_.c_str(), uid, static_cast<gid_t>(-1)) != 0) {
        whyNot_ = "cannot give the desktop its log";
        return false;
    }
    ChildOptions o;
    o.argv = argv;
    o.changes = env;
    o.stdoutPath = o.stderrPath = logPath_;
    o.ownGroup = true;
    process_ = std::make_unique<ChildProcess>(o);
    if (!process_->started()) {
        whyNot_ = "cannot start " + argv[0];
        // Leaves process_ null, so the destructor does not try to stop a child that never started.
        process_.reset();
        return false;
    }
    return true;
}

std::string DesktopSession::log() const { return FileText(logPath_); }

std::string DesktopSession::logTail() const {
    // The last lines say why it stopped, on one line.
    constexpr size_t kTail = 400;
    const std::string log = FileText(logPath_);
    // Of a log of 1000 bytes this keeps bytes 600 to 999, which may begin in the middle of a line;
    // one of 400 or fewer is kept whole.
    std::string tail = log.size() > kTail ? log.substr(log.size() - kTail) : log;
    for (char& c : tail)
        if (c == '\n') c = ' ';
    return tail;
}

bool DesktopSession::waitReady() {
    auto exited = [&] { return !process_->running(); };
    bool gone = false;
    if (!kind_.wayland) {
        X11Desktop x;
        // An exit also ends the wait with a true result, so gone has to be tested beside up:
        // otherwise a desktop that died at once would count as started.
        const bool up = WaitFor([&] { return (gone = exited()) || x.windowManagerRuns(); }, kStartTimeoutMs);
        if (!up || gone) {
            whyNot_ = std::string(kind_.name) + (gone ? " ended at start: " : " did not start in time: ") + logTail();
            return false;
        }
        // It names itself a moment before it manages the windows there are.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        return true;
    }
    X11Screen screen;
    auto socketThere = [&] {
        if (std::string(kind_.name) != "sway") return std::filesystem::exists(runtimeDir_ + "/" + socket_);
        for (const auto& e : std::filesystem::directory_iterator(runtimeDir_)) {
            const std::string f = e.path().filename();
            // Accepts a name such as wayland-1 but not the lock file wayland-1.lock beside it. The
            // name is kept for programEnvironment().
            if (f.rfind("wayland-", 0) == 0 && f.find(".lock") == std::string::npos) {
                socket_ = f;
                return true;
            }
        }
        return false;
    };
    // Finds the compositor's window by its exact size. weston and kwin are given 512 x 384 at
    // scale 2 so that their window is still 1024 x 768 and matches here.
    auto output = [&] {
        for (const WindowBox& b : screen.topLevels())
            if (b.width == kOutputWidth && b.height == kOutputHeight && !b.popup) {
                outputX = b.x, outputY = b.y, outputWidth = b.width, outputHeight = b.height;
                return true;
            }
        return false;
    };
    // The window is looked for only once the socket exists, and both must be found in the same
    // round.
    const bool up = WaitFor([&] { return (gone = exited()) || (socketThere() && output()); }, kStartTimeoutMs);
    if (!up || gone) {
        whyNot_ = std::string(kind_.name) + (gone ? " ended at start: " : " did not start in time: ") + logTail();
        return false;
    }
    // The output's first frame comes a moment after its window.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    return true;
}

// Under Wayland DISPLAY is withheld, so the program cannot open its window on the outer X server
// instead of in the compositor. Call it once ready() is true, since sway's socket name is not
// known earlier.
std::vector<EnvChange> DesktopSession::programEnvironment() const {
    if (!kind_.wayland) return {{"WAYLAND_DISPLAY", std::nullopt}};
    return {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", socket_}, {"XDG_RUNTIME_DIR", runtimeDir_}};
}

// Gives an empty string when the folder holds no sway IPC socket or when swaymsg fails.
std::string DesktopSession::swayTree() const {
    std::string sock;
    for (const auto& e : std::filesystem::directory_iterator(runtimeDir_)) {
        const std::string f = e.path().filename();
        if (f.rfind("sway-ipc.", 0) == 0) sock = e.path();
    }
    if (sock.empty()) return std::string();
    const std::string out = runtimeDir_ + "/tree.json";
    // SWAYSOCK is set for this one command only and tells swaymsg which sway to ask; the reply
    // goes through a file in the runtime folder, removed with it.
    const std::string cmd = "SWAYSOCK=" + sock + " swaymsg -r -t get_tree > " + out + " 2>/dev/null";
    if (std::system(cmd.c_str()) != 0) return std::string();
    return FileText(out);
}
