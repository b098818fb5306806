// A display server that misbehaves on purpose, on a socket of its own:
// it never answers, refuses every connection as an X server does (with a
// reason), or closes each one at once (as an X server in its reset). It
// counts the connections it was offered. Serves on a thread of its own.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

class FakeDisplayServer {
public:
    enum class Manner { Silent, Refuse, Drop };

    // An X display ":N" of a number no server uses, on the abstract socket
    // name Xlib tries first (nothing appears in /tmp/.X11-unix).
    static std::unique_ptr<FakeDisplayServer> X11(Manner manner, const std::string& reason = "");
    // A socket at this path (a Wayland display in a runtime folder).
    static std::unique_ptr<FakeDisplayServer> AtPath(const std::string& path, Manner manner);

    ~FakeDisplayServer();
    FakeDisplayServer(const FakeDisplayServer&) = delete;
    FakeDisplayServer& operator=(const FakeDisplayServer&) = delete;

    bool ok() const { return listener_ >= 0; }
    const std::string& display() const { return display_; }  // ":N" (X11 only)
    int connections() const { return connections_.load(); }

private:
    FakeDisplayServer(int listener, Manner manner, std::string reason, std::string display, std::string path);
    void serve();

    int listener_ = -1;
    int stopPipe_[2] = {-1, -1};
    Manner manner_;
    std::string reason_, display_, path_;
    std::atomic<int> connections_{0};
    std::thread thread_;
};
