#include "stderr_verdict.h"

#include <sstream>

namespace {

bool Has(const std::string& line, const char* what) { return line.find(what) != std::string::npos; }

bool StartsReport(const std::string& line) {
    return Has(line, "ERROR: AddressSanitizer") || Has(line, "WARNING: ThreadSanitizer") ||
           Has(line, "ERROR: ThreadSanitizer") || Has(line, "runtime error:") || Has(line, "LeakSanitizer") ||
           Has(line, "ERROR: UndefinedBehaviorSanitizer");
}

}  // namespace

StderrVerdict JudgeStderr(const std::string& text) {
    StderrVerdict v;
    std::istringstream in(text);
    std::string line;
    // A report runs from its first line to its SUMMARY line; an X error's
    // report is its first line and the indented lines after it. Lines
    // inside either are not stray.
    enum class In { Nothing, Report, XError } in_ = In::Nothing;
    while (std::getline(in, line)) {
        if (StartsReport(line)) {
            // A UBSan report without halt_on_error has no SUMMARY of its own
            // before the next one; each header is one report.
            v.sanitizerReports++;
            in_ = In::Report;
            continue;
        }
        if (line.rfind("X Error of failed request", 0) == 0) {
            v.xErrors++;
            in_ = In::XError;
            continue;
        }
        if (in_ == In::Report) {
            if (line.rfind("SUMMARY:", 0) == 0) in_ = In::Nothing;
            continue;
        }
        // The sanitizers' own framing: "==pid==ABORTING", TSan's rule of
        // "=" signs, "AddressSanitizer:DEADLYSIGNAL", "ThreadSanitizer:
        // reported 2 warnings". Part of a report, not stray.
        if (line.rfind("==", 0) == 0 || Has(line, "Sanitizer:")) continue;
        if (in_ == In::XError) {
            if (line.rfind("  ", 0) == 0) continue;
            in_ = In::Nothing;
        }
        if (line.rfind("vortane: ", 0) == 0) {
            v.ownLines++;
            continue;
        }
        v.strayLines++;
    }
    return v;
}
