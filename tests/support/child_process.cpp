/*
 * Starts a child process with its files, environment and limits in place, and tracks it until it
 * is reaped. The constructor uses posix_spawn when no step needs our own code in the child, and
 * otherwise forks and does the steps by hand; both ways set pid_. From then on running() or wait()
 * collects the child and fills in the status, and the other calls that wait or signal build on
 * those two. Signals go out while the child is not yet reaped, except for the final kill of its
 * group.
 */
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/support/wait_for.h"

extern char** environ;

namespace {

// The environment as the child gets it.
std::vector<std::string> ChildEnvironment(const ChildOptions& o) {
    std::vector<std::string> env;
    if (o.environment) {
        env = *o.environment;
    } else {
        for (char** e = environ; *e; e++) env.emplace_back(*e);
    }
    for (const EnvChange& c : o.changes) {
        const std::string prefix = c.name + "=";
        // The prefix includes the equals sign, so a change to PATH leaves PATHEXT=x alone. Old
        // entries go before the new one is added, so the last change to a name wins.
        std::erase_if(env, [&](const std::string& kv) { return kv.rfind(prefix, 0) == 0; });
        if (c.value) env.push_back(prefix + *c.value);
    }
    return env;
}

// The pointers borrow the strings' storage, so the words must stay alive and unchanged until the
// exec. The null at the end marks the end of the list for execve and posix_spawn.
std::vector<char*> Pointers(std::vector<std::string>& words) {
    std::vector<char*> out;
    for (std::string& w : words) out.push_back(w.data());
    out.push_back(nullptr);
    return out;
}

}  // namespace

std::string ExitStatus::text() const {
    if (!ended) return "still running";
    if (signaled) return std::string("killed by signal ") + std::to_string(code) + " (" + strsignal(code) + ")";
    return "exit code " + std::to_string(code);
}

ChildProcess::ChildProcess(const ChildOptions& o) : ownGroup_(o.ownGroup), stderrPath_(o.stderrPath) {
    if (o.argv.empty()) return;
    // Everything the child needs is made here: between fork and exec it
    // only calls the kernel (another thread of ours may hold the heap's
    // lock at the fork).
    std::vector<std::string> argv = o.ofThisBuild ? ChildCommand(o.argv[0]) : std::vector<std::string>{o.argv[0]};
    argv.insert(argv.end(), o.argv.begin() + 1, o.argv.end());
    if (argv[0].find('/') == std::string::npos) argv[0] = FindInPath(argv[0]);
    if (argv[0].empty()) return;
    std::vector<std::string> env = ChildEnvironment(o);
    std::vector<char*> argp = Pointers(argv), envp = Pointers(env);
    const std::string out = o.stdoutPath.empty() ? "/dev/null" : o.stdoutPath;
    const std::string err = o.stderrPath.empty() ? "/dev/null" : o.stderrPath;
    const int outFlags = O_WRONLY | O_CREAT | O_CLOEXEC | O_TRUNC;
    const int errFlags = O_WRONLY | O_CREAT | O_CLOEXEC | (o.appendStderr ? O_APPEND : O_TRUNC);

    if (!o.ownGroup && !o.diesWithParent && o.limits.empty()) {
        // Nothing to do between fork and exec that posix_spawn cannot: it
        // costs less than a fork of a large process, and the start-up
        // bench times it.
        spawn(o, argp, envp, out, err, outFlags, errFlags);
        return;
    }
    pid_ = fork();
    if (pid_ != 0) {
        if (pid_ > 0 && o.ownGroup) setpgid(pid_, pid_);  // either side may get there first
        return;
    }
    if (o.ownGroup) setpgid(0, 0);
    if (o.diesWithParent) prctl(PR_SET_PDEATHSIG, SIGKILL);
    const int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int outFd = open(out.c_str(), outFlags, 0600);
    const int errFd = err == out ? outFd : open(err.c_str(), errFlags, 0600);  // one file, one offset
    if (in < 0 || outFd < 0 || errFd < 0) _exit(127);
    dup2(in, 0);
    if (!o.inheritOutput) {
        dup2(outFd, 1);
        dup2(errFd, 2);
    }
    // dup2 leaves the copy open across exec.
    if (o.descriptor3 >= 0 && (o.descriptor3 == 3 ? fcntl(3, F_SETFD, 0) : dup2(o.descriptor3, 3)) < 0) _exit(127);
    // Nothing else of ours: a descriptor limit counts from the first free
    // number up, and a server must not hold a test runner's pipes open.
    close_range(o.descriptor3 >= 0 ? 4 : 3, ~0U, 0);
    // Set after the opens and dup2 calls, which a low descriptor limit could make fail. Soft and
    // hard limit are equal, so an unprivileged child cannot raise them again. Status 126 tells
    // this failure from the 127 of the other steps.
    for (const ChildLimit& l : o.limits) {
        const rlimit r{static_cast<rlim_t>(l.value), static_cast<rlim_t>(l.value)};
        if (setrlimit(static_cast<__rlimit_resource>(l.resource), &r) != 0) _exit(126);
    }
    execve(argp[0], argp.data(), envp.data());
    _exit(127);
}

void ChildProcess::spawn(const ChildOptions& o, std::vector<char*>& argp, std::vector<char*>& envp,
                         const std::string& out, const std::string& err, int outFlags, int errFlags) {
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    if (!o.inheritOutput) {
        // Opened directly at its final number, with no dup2 to clear the flag, so close-on-exec
        // has to come off or the exec would close the child's output.
        posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), outFlags & ~O_CLOEXEC, 0600);
        if (err == out)
            posix_spawn_file_actions_adddup2(&fa, 1, 2);
        else
            posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), errFlags & ~O_CLOEXEC, 0600);
    }
    if (o.descriptor3 >= 0) posix_spawn_file_actions_adddup2(&fa, o.descriptor3, 3);
    // The actions run in the order added: descriptor3 is copied to 3 before everything from 4 up
    // is closed, which takes the original with it if it lies there.
    posix_spawn_file_actions_addclosefrom_np(&fa, o.descriptor3 >= 0 ? 4 : 3);
    if (posix_spawn(&pid_, argp[0], &fa, nullptr, argp.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
}

ChildProcess::~ChildProcess() {
    if (released_) return;
    if (running()) {
        signal(SIGKILL);
        wait();
    }
    killGroup();
}

// What is left of its group once it has gone.
void ChildProcess::killGroup() {
    // A negative number addresses the whole group. Without the check on pid_, the -1 of a failed
    // start would turn into 1, the init process.
    if (ownGroup_ && pid_ > 0) kill(-pid_, SIGKILL);
}

bool ChildProcess::running() {
    if (pid_ <= 0 || status_.ended) return false;
    int st = 0;
    const pid_t r = waitpid(pid_, &st, WNOHANG);
    if (r == 0) return true;
    // Here waitpid has either reaped the child or failed, for instance because it was collected
    // elsewhere. A failure counts as ended with code 255, so that callers stop waiting.
    status_.ended = true;
    if (r == pid_ && WIFSIGNALED(st)) {
        status_.signaled = true;
        status_.code = WTERMSIG(st);
    } else {
        status_.code = r == pid_ ? WEXITSTATUS(st) : 255;
    }
    return false;
}

ExitStatus ChildProcess::waitExit(int timeoutMs) {
    WaitFor([&] { return !running(); }, timeoutMs, 5);
    return status_;
}

ExitStatus ChildProcess::wait() {
    int st = 0;
    // A child that has already ended is reaped inside running(); the blocking call is made for one
    // still alive.
    if (running() && waitpid(pid_, &st, 0) == pid_) {
        status_.ended = true;
        status_.signaled = WIFSIGNALED(st);
        status_.code = status_.signaled ? WTERMSIG(st) : WEXITSTATUS(st);
    }
    return status_;
}

void ChildProcess::signal(int sig) {
    // Once the child is reaped the kernel may give its number to another process, hence the check.
    if (running()) kill(ownGroup_ ? -pid_ : pid_, sig);
}

void ChildProcess::stop(int graceMs) {
    signal(SIGTERM);
    if (!waitExit(graceMs).ended) {
        signal(SIGKILL);
        wait();
    }
    killGroup();
}

std::string ChildProcess::stderrText() const { return FileText(stderrPath_); }

std::vector<std::string> ChildCommand(const std::string& program) {
    std::vector<std::string> words;
#ifdef VORTANE_CHILD_EMULATOR
    // Split at white space: the emulator "emu -L /root" and the program /b/app give four words,
    // emu, -L, /root and /b/app.
    std::istringstream emulator(VORTANE_CHILD_EMULATOR);
    for (std::string word; emulator >> word;) words.push_back(word);
#endif
    words.push_back(program);
    return words;
}

std::string FindInPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path && *path ? path : "/usr/local/bin:/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        // An empty entry in PATH stands for the current directory.
        std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

std::string FileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
