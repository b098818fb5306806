// What the end-to-end tests see of the X server: top-level windows by name
// and their geometry, and screenshots of the screen as 0x00RRGGBB pels.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct WindowBox {
    unsigned long id = 0;
    int x = 0, y = 0;  // screen pels, y downward
    int width = 0, height = 0;
    std::string name;
    bool popup = false;  // override-redirect: a menu, not a managed window
};

struct Shot {
    int width = 0, height = 0;
    std::vector<uint32_t> pels;
    uint32_t at(int x, int y) const { return pels[static_cast<size_t>(y) * width + x]; }
    // Pels of exactly rgb inside the box (clipped to the shot).
    int count(uint32_t rgb, int x0, int y0, int x1, int y1) const;
    void savePng(const std::string& name) const;  // under E2E_SHOT_DIR
};

class X11Screen {
public:
    X11Screen();  // opens $DISPLAY; the test fails if it cannot
    ~X11Screen();
    bool ok() const { return display_ != nullptr; }
    // Mapped top-level windows whose name is exactly `name`.
    std::vector<WindowBox> windowsNamed(const std::string& name);
    std::optional<WindowBox> windowNamed(const std::string& name);
    // The one of them a process made (its _NET_WM_PID): tests that run
    // side by side on one server each find their own program's window.
    std::optional<WindowBox> windowNamedOf(const std::string& name, long pid);
    // All mapped top-level windows a process made.
    std::vector<WindowBox> windowsOf(long pid);
    // All mapped top-level windows, topmost last.
    std::vector<WindowBox> topLevels();
    // Any window by id, wherever a window manager put it (screen place).
    std::optional<WindowBox> windowById(unsigned long window);
    Shot shot();
    // Keys go to the window under the pointer again, as on a server that
    // never had a window manager (one that ends leaves the focus behind).
    void focusFollowsPointer();
    // Asks a window to close the way a window manager's close button does.
    void requestClose(unsigned long window);

private:
    struct _XDisplay* display_ = nullptr;
};
