// Whether the X server that DISPLAY names answers, asked on a connection
// of our own before the display library connects. Xlib waits for ever on
// a server that accepts a connection and never answers it, writes the
// reason of a server that refuses it straight onto stderr, and says
// nothing that tells a server resetting (worth another try) from one that
// is not there. This connects within a time limit, sends the connection
// setup with the authorisation Xlib would send (the user's
// MIT-MAGIC-COOKIE-1 for that display), and reads the answer's first
// bytes. It uses no display library, only a socket and the user's
// authority file, so any thread may ask (a probe of its own before it
// opens a connection with Xlib, say).
#pragma once

#include <chrono>
#include <string>
#include <utility>

#include "platform/drivers/display/server_answer.h"

namespace vpm::display::x11 {

using display::ServerAnswer;

// The outcome of one check. Move-only: an accepted connection stays open
// in it until it goes, so that a server without other clients does not
// reset itself (and drop the next connection) the moment the check ends.
class ServerCheck {
public:
    ServerCheck() = default;
    ServerCheck(ServerAnswer answer, std::string reason) : answer_(answer), reason_(std::move(reason)) {}
    ~ServerCheck();
    ServerCheck(ServerCheck&& other) noexcept;
    ServerCheck& operator=(ServerCheck&& other) noexcept;
    ServerCheck(const ServerCheck&) = delete;
    ServerCheck& operator=(const ServerCheck&) = delete;

    ServerAnswer answer() const { return answer_; }
    // The server's own words (Refused), or what stood in the way.
    const std::string& reason() const { return reason_; }
    // False when Xlib would authorise itself in a way this check cannot
    // (XDM-AUTHORIZATION-1): a refusal of ours then says nothing of Xlib's.
    bool authoritative() const { return authoritative_; }
    void setAuthoritative(bool a) { authoritative_ = a; }
    void holdConnection(int fd);
    void closeConnection();

private:
    ServerAnswer answer_ = ServerAnswer::Unknown;
    std::string reason_;
    bool authoritative_ = true;
    int fd_ = -1;
};

// Where a DISPLAY value leads: the local socket of a display number, or a
// host's TCP port 6000 + number. False for what the check does not follow
// (DECnet, other protocols, no number).
struct X11Address {
    bool tcp = false;
    std::string host;  // tcp only, without IPv6 brackets
    int display = 0;
};
bool ParseX11Display(const std::string& name, X11Address* out);

// The server's answer, on a connected socket, to the connection setup with
// this authorisation (both empty: none). Waits at most `patience`.
ServerCheck AskForSetup(int fd, const std::string& authName, const std::string& authData,
                        std::chrono::milliseconds patience);

// Connects to the server `display` names and asks it; `patience` bounds the
// whole check.
ServerCheck CheckX11Server(const char* display, std::chrono::milliseconds patience);

}  // namespace vpm::display::x11
