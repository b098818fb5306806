// The one kind of error the resource compiler reports: a message tied to a
// place in a source file. Thrown from deep inside the parser and caught once
// at the top, where it becomes "file:line: error: message".
#pragma once

#include <stdexcept>
#include <string>

namespace vrc {

class RcError : public std::runtime_error {
public:
    RcError(std::string file, int line, const std::string& message)
        : std::runtime_error(message), file_(std::move(file)), line_(line) {}

    const std::string& file() const { return file_; }
    int line() const { return line_; }
    // "file:line: error: message", or "file: error: message" without a line.
    std::string Describe() const;

private:
    std::string file_;
    int line_;
};

}  // namespace vrc
