// What the desktop tests ask of an X server with a window manager: the
// client windows wherever their frames put them, a maximise request as a
// task bar sends it, and the properties a window manager reads (names,
// size hints, icons) and the primary selection.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "x11_screen.h"

class X11Desktop {
public:
    X11Desktop();  // its own connection to $DISPLAY
    ~X11Desktop();
    bool ok() const { return display_ != nullptr; }

    // Viewable windows anywhere in the tree whose _NET_WM_NAME (else
    // WM_NAME) is `name`, with their place on the screen: the clients
    // inside the frames of a window manager.
    std::vector<WindowBox> clientsNamed(const std::string& name);
    std::optional<WindowBox> client(unsigned long window);
    // _NET_WM_NAME as UTF-8; empty when unset.
    std::string netWmName(unsigned long window);
    unsigned long transientFor(unsigned long window);  // 0: none, or the root
    // WM_NORMAL_HINTS' minimum and maximum sizes; 0 where not given.
    struct Hints {
        int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
    };
    Hints sizeHints(unsigned long window);
    // A CARDINAL[] property as 32-bit values (_NET_WM_ICON).
    std::vector<unsigned long> cardinals(unsigned long window, const std::string& property);
    // An EWMH window manager runs (its check window is named on the root).
    bool windowManagerRuns();
    // The window manager's own maximise, as a task bar or a title bar's
    // button asks for it.
    void requestMaximise(unsigned long window);
    // The text the owner of PRIMARY gives as UTF8_STRING; nullopt when
    // nobody owns it or it does not answer within a second.
    std::optional<std::string> primarySelection();
    // The window's own pels, as the program put them there: under a
    // compositing window manager the screen is the manager's picture of
    // them, which may lag behind.
    Shot windowShot(unsigned long window);

private:
    struct _XDisplay* display_ = nullptr;
};
