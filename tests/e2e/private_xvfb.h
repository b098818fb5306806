// An Xvfb of a test's own, for what the shared fixture server cannot be: a
// screen of another size, or one that lets in only the holders of a
// cookie. Stopped when it goes.
#pragma once

#include <sys/types.h>

#include <string>

class PrivateXvfb {
public:
    // size: "3840x2160x24". authFile: an authority file the server takes
    // its cookies from (empty: it lets everybody in).
    PrivateXvfb(const std::string& size, const std::string& authFile = "");
    ~PrivateXvfb();
    PrivateXvfb(const PrivateXvfb&) = delete;
    PrivateXvfb& operator=(const PrivateXvfb&) = delete;

    bool ok() const { return !display_.empty(); }
    const std::string& display() const { return display_; }  // ":N"

    static bool Installed();

private:
    pid_t pid_ = -1;
    std::string display_;
};

// Writes an authority file with one MIT-MAGIC-COOKIE-1 for every display
// of every host; true once written.
bool WriteCookieFile(const std::string& path, const std::string& cookie16);
