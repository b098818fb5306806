/*
 * Ends the process with status 1 and one line on stderr, either when a caller names the missing
 * resource or, once the terminate handler is installed, when a std::bad_alloc goes uncaught.
 */
#include "platform/base/resource_failure.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>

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
    // The write below bypasses stdio, so text still buffered for stderr goes out first.
    std::fflush(stderr);
    (void)!write(2, line.data(), line.size());
    _exit(1);
}

namespace {

std::terminate_handler previousTerminate = nullptr;

[[noreturn]] void OnTerminate() {
    if (std::exception_ptr e = std::current_exception()) {
        try {
            std::rethrow_exception(e);
        } catch (const std::bad_alloc&) {
            // A fixed array, because building a string here could need the memory that ran out.
            static const char line[] = "vortane: out of memory\n";
            (void)!write(2, line, sizeof line - 1);
            _exit(1);
        } catch (...) {
        }
    }
    if (previousTerminate) previousTerminate();
    std::abort();
}

}  // namespace

void ReportUncaughtOutOfMemory() {
    // Installed once only: a second set_terminate would return OnTerminate itself, which would
    // then call itself without end.
    static const bool installed = [] {
        previousTerminate = std::set_terminate(OnTerminate);
        return true;
    }();
    (void)installed;
}

}  // namespace vpm
