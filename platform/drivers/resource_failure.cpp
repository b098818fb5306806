/*
 * Writes one line to descriptor 2 about what could not be made, then ends the process with status
 * 1.
 */
#include "platform/drivers/resource_failure.h"

#include <unistd.h>

#include <cstdio>

namespace vpm {

std::string MissingResourceLine(const std::string& what, const std::string& why) {
    std::string line = "vortane: cannot make " + what;
    if (!why.empty()) line += ": " + why;
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    return line + "\n";
}

void ExitForMissingResource(const std::string& what, const std::string& why) {
    const std::string line = MissingResourceLine(what, why);
    // _exit flushes no stdio buffers, so pending stderr text goes out first.
    std::fflush(stderr);
    (void)!write(2, line.data(), line.size());
    _exit(1);
}

}  // namespace vpm
