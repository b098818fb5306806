// A program that a test, the stress driver or a bench starts and watches:
// the program under test, an X server, a desktop, a sound server. Its
// standard descriptors go to files (or /dev/null), it inherits no other
// descriptor of ours, and unless told otherwise it dies with its parent, so
// a failed test leaves nothing behind. When the object goes, a child still
// running is killed and reaped.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

// A variable of the child's environment set to a value, or unset.
struct EnvChange {
    std::string name;
    std::optional<std::string> value;
};

// A resource limit the child starts under (as prlimit sets it).
struct ChildLimit {
    int resource;  // RLIMIT_NOFILE, RLIMIT_AS, ...
    unsigned long value;
};

struct ExitStatus {
    bool ended = false;  // false: still running when the wait gave up
    bool signaled = false;
    int code = 0;        // exit code, or the signal number when signaled
    bool exitedWith(int c) const { return ended && !signaled && code == c; }
    std::string text() const;
};

struct ChildOptions {
    // argv[0] is a path, or a name looked up in PATH.
    std::vector<std::string> argv;
    // A program of this build: in a cross build it starts under the
    // emulator (the kernel would refuse to run it directly).
    bool ofThisBuild = false;
    // The environment: ours, or exactly this one ("NAME=value" each), with
    // the changes applied in order.
    std::optional<std::vector<std::string>> environment;
    std::vector<EnvChange> changes;
    // Files the output goes to, made anew (stderr's may be appended to);
    // empty: /dev/null. One file for both takes them in the order written.
    std::string stdoutPath, stderrPath;
    bool appendStderr = false;
    // Ours instead: its output is the caller's.
    bool inheritOutput = false;
    std::vector<ChildLimit> limits;
    // Killed by the kernel when the thread that started it ends.
    bool diesWithParent = true;
    // A process group of its own, signalled and killed as one (with what
    // it starts in turn).
    bool ownGroup = false;
    // A descriptor of ours the child gets as its descriptor 3.
    int descriptor3 = -1;
};

class ChildProcess {
public:
    explicit ChildProcess(const ChildOptions& options);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }  // false when fork or exec failed
    pid_t pid() const { return pid_; }
    // False once it has ended; the first call that finds it ended reaps it.
    bool running();
    // Waits up to timeoutMs; ended is false if it still runs then.
    ExitStatus waitExit(int timeoutMs);
    // Waits as long as it takes.
    ExitStatus wait();
    ExitStatus status() const { return status_; }
    // To the child, or to its group when it has one of its own.
    void signal(int sig);
    // SIGTERM, and SIGKILL after graceMs if it is still there; reaped. A
    // group of its own is killed whole at the end.
    void stop(int graceMs);
    // Leaves it running when this object goes (a server that outlives the
    // process starting it).
    void release() { released_ = true; }
    std::string stderrText() const;

private:
    void spawn(const ChildOptions& o, std::vector<char*>& argp, std::vector<char*>& envp, const std::string& out,
               const std::string& err, int outFlags, int errFlags);
    void killGroup();

    pid_t pid_ = -1;
    ExitStatus status_;
    bool ownGroup_ = false;
    bool released_ = false;
    std::string stderrPath_;
};

// The command line that runs a program of this build: the program, or in
// a cross build the emulator and then the program.
std::vector<std::string> ChildCommand(const std::string& program);

// The full path of a program found through PATH, or empty.
std::string FindInPath(const std::string& program);

// The whole of a file, empty when it cannot be read.
std::string FileText(const std::string& path);
