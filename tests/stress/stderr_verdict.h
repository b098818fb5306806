// What the program printed on stderr, sorted: its own one-line messages
// ("vortane: ..."), sanitizer reports, X errors (Xlib's default handler's
// report of a failed request), and anything else, which counts as stray.
#pragma once

#include <string>

struct StderrVerdict {
    int ownLines = 0;
    int sanitizerReports = 0;
    int xErrors = 0;
    int strayLines = 0;
    bool clean() const { return sanitizerReports == 0 && xErrors == 0 && strayLines == 0; }
};

StderrVerdict JudgeStderr(const std::string& text);
