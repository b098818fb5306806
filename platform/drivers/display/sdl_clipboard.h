// The two text selections of the SDL display: the clipboard, and the
// primary selection (what was selected last, pasted by the middle button).
// On X11 a paste is read by our own selection reader (x11_selection_read.h)
// rather than SDL's, and the program's own text is answered from what it
// set; elsewhere SDL's calls serve, cut to the length asked for. Main
// thread.
#pragma once

#include <cstddef>
#include <string>

namespace vpm::display {

class DisplayConnection;

class SdlClipboard {
public:
    enum class Selection { Clipboard, Primary };

    explicit SdlClipboard(Selection which = Selection::Clipboard) : which_(which) {}

    void set(const DisplayConnection& connection, const std::string& utf8);
    // At most maxBytes of the selection's text, asked for once.
    std::string text(const DisplayConnection& connection, size_t maxBytes);

private:
    const char* x11Name() const { return which_ == Selection::Clipboard ? "CLIPBOARD" : "PRIMARY"; }

    Selection which_;
    unsigned long ownWindow_ = 0;  // SDL's window owning the selection for our text
    std::string own_;              // what that text is
};

}  // namespace vpm::display
