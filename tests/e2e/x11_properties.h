// What a window tells the window manager, read back from the X server:
// its class, the window it is transient for, its type and state, and its
// size hints.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct WmClass {
    std::string instance, className;
};

struct SizeHints {
    int minWidth = 0, minHeight = 0;
};

class X11Properties {
public:
    X11Properties();  // its own connection to $DISPLAY
    ~X11Properties();
    bool ok() const { return display_ != nullptr; }

    std::optional<WmClass> wmClass(unsigned long window);
    unsigned long transientFor(unsigned long window);  // 0: none, or the root
    // The atoms of an ATOM[] property by name (_NET_WM_WINDOW_TYPE,
    // _NET_WM_STATE); empty when it is not set.
    std::vector<std::string> atomNames(unsigned long window, const std::string& property);
    std::optional<SizeHints> minimumSize(unsigned long window);

private:
    struct _XDisplay* display_ = nullptr;
};
