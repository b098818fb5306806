// What the end-to-end tests ask of the X server about what a window tells
// its window manager, beside what any client sees (tests/support): its
// class, type, state and size hints, its icon, a maximise request as a task
// bar sends it, and the primary selection.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tests/support/x_client.h"

struct WmClass {
    std::string instance, className;
};

class X11Desktop : public XClient {
public:
    // WM_NORMAL_HINTS' minimum and maximum sizes; 0 where not given.
    struct Hints {
        int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
        bool minimumGiven = false;
    };
    Hints sizeHints(unsigned long window);
    // The minimum size alone, when the window gives one.
    std::optional<Hints> minimumSize(unsigned long window);
    std::optional<WmClass> wmClass(unsigned long window);
    // The atoms of an ATOM[] property by name (_NET_WM_WINDOW_TYPE,
    // _NET_WM_STATE); empty when it is not set.
    std::vector<std::string> atomNames(unsigned long window, const std::string& property);
    // A CARDINAL[] property as 32-bit values (_NET_WM_ICON).
    std::vector<unsigned long> cardinals(unsigned long window, const std::string& property);
    // The window manager's own maximise, as a task bar or a title bar's
    // button asks for it.
    void requestMaximise(unsigned long window);
    // The text the owner of PRIMARY gives as UTF8_STRING; nullopt when
    // nobody owns it or it does not answer within a second.
    std::optional<std::string> primarySelection();
};
