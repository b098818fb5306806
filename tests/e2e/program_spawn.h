// Starting the real program as a child of a test, and reading what it
// wrote on stderr: shared by the end-to-end tests and the stress driver.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// A resource limit the child starts under (as prlimit sets it).
struct ChildLimit {
    int resource;  // RLIMIT_NOFILE, RLIMIT_AS, ...
    unsigned long value;
};

// Forks and runs binary with envp; its stdin and stdout are /dev/null, its
// stderr goes to the file stderrPath (made anew), and it inherits no other
// descriptor. The child dies with its parent, so a failed test leaves
// nothing behind. -1 when fork fails.
pid_t SpawnProgram(const std::string& binary, char* const envp[], const std::string& stderrPath,
                   const std::vector<ChildLimit>& limits = {});

// The whole of a file, empty when it cannot be read.
std::string FileText(const std::string& path);
