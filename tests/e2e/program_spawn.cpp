/*
 * Starts a program in a forked child with a given environment, stderr file and resource limits,
 * and reads such a file back. The argument list is built before the fork; the child then only
 * redirects, limits itself and execs.
 */
#include "program_spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "tests/support/child_command.h"

pid_t SpawnProgram(const std::string& binary, char* const envp[], const std::string& stderrPath,
                   const std::vector<ChildLimit>& limits) {
    std::vector<std::string> command = ChildCommand(binary);
    std::vector<char*> argv;
    // These pointers lead into command's strings, which must stay unchanged until execve.
    for (std::string& word : command) argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // Its output is not the test's: a program left running would hold
        // the test runner's pipes open.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        int in = open("/dev/null", O_RDONLY | O_CLOEXEC), out = open("/dev/null", O_WRONLY | O_CLOEXEC);
        int err = open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (in < 0 || out < 0 || err < 0) _exit(127);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        // Nothing of the test's: a descriptor limit counts from 3 up.
        close_range(3, ~0U, 0);
        // Limits come last, so a low descriptor limit cannot fail the opens above. Soft and hard
        // are equal: at 4, only descriptor 3 is left.
        for (const ChildLimit& l : limits) {
            const rlimit r{static_cast<rlim_t>(l.value), static_cast<rlim_t>(l.value)};
            if (setrlimit(static_cast<__rlimit_resource>(l.resource), &r) != 0) _exit(126);
        }
        execve(argv[0], argv.data(), envp);
        _exit(127);
    }
    return pid;
}

// Gives an empty string when the file cannot be opened.
std::string FileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
