// A virtual X server of a chosen screen size that belongs to one bench:
// it picks a free display number itself (-displayfd), keeps its state when
// its last client leaves (-noreset), and is stopped and reaped when the
// object goes.
#pragma once

#include <sys/types.h>

#include <string>

class PrivateXvfb {
public:
    PrivateXvfb(int width, int height);
    ~PrivateXvfb();
    PrivateXvfb(const PrivateXvfb&) = delete;
    PrivateXvfb& operator=(const PrivateXvfb&) = delete;

    // True once the server accepts connections.
    bool ok() const { return !display_.empty(); }
    // ":N", for XOpenDisplay and a child's DISPLAY.
    const std::string& display() const { return display_; }
    // Why the server is not there (when !ok()).
    const std::string& error() const { return error_; }

private:
    pid_t pid_ = -1;
    std::string display_;
    std::string error_;
};
