// The clipboard of the SDL display. On X11 a paste is read by our own
// selection reader (x11_selection_read.h) rather than SDL's, and the
// program's own copy is answered from what it set; elsewhere SDL's
// clipboard serves, cut to the length asked for. Main thread.
#pragma once

#include <cstddef>
#include <string>

namespace vpm::display {

class DisplayConnection;

class SdlClipboard {
public:
    void set(const DisplayConnection& connection, const std::string& utf8);
    // At most maxBytes of the clipboard's text, asked for once.
    std::string text(const DisplayConnection& connection, size_t maxBytes);

private:
    unsigned long ownWindow_ = 0;  // SDL's window owning the clipboard for our copy
    std::string own_;              // what that copy holds
};

}  // namespace vpm::display
