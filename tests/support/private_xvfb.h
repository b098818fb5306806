// An Xvfb of our own: the end-to-end tests' servers, the benches' screens of
// a chosen size, one that lets in only the holders of a cookie. The server
// picks a free display number itself (-displayfd), so two build folders, or
// a desktop on :0, never collide, and keeps its state when its last client
// leaves (-noreset: a server that resets then drops the connections being
// made during the reset). It counts as started once it answers a client.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

#include "tests/support/child_process.h"

struct XvfbOptions {
    int width = 1280, height = 1024, depth = 24;
    // An authority file the server takes its cookies from (empty: it lets
    // everybody in).
    std::string authFile;
    // Where its output goes (empty: nowhere).
    std::string logPath;
    // False for a server that outlives the process starting it (release()).
    bool diesWithParent = true;
};

class PrivateXvfb {
public:
    explicit PrivateXvfb(const XvfbOptions& options = {});
    ~PrivateXvfb();  // stops it, unless released
    PrivateXvfb(const PrivateXvfb&) = delete;
    PrivateXvfb& operator=(const PrivateXvfb&) = delete;

    bool ok() const { return !display_.empty(); }
    const std::string& display() const { return display_; }  // ":N"
    const std::string& error() const { return error_; }      // why not, when !ok()
    pid_t pid() const { return server_ ? server_->pid() : -1; }
    // Leaves the server running when this object goes.
    void release();

    static bool Installed();

private:
    std::unique_ptr<ChildProcess> server_;
    std::string display_, error_;
};

// Stops an Xvfb that another process started (its pid from a state file),
// waiting until it is gone; true when it is (or was not there at all).
bool StopXvfb(pid_t pid);

// Announces a desktop's scale the way a desktop does: Xft.dpi in the
// server's resources, 96 dpi per step.
bool AnnounceScale(const std::string& display, int scale);

// Writes an authority file with one MIT-MAGIC-COOKIE-1 for every display
// of every host; true once written.
bool WriteCookieFile(const std::string& path, const std::string& cookie16);
