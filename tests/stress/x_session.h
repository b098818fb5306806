// The driver's side of the X server: input through XTest, the program's
// windows found by its process id, screenshots, and the requests a window
// manager would send. Windows come and go under the driver's feet, so X
// errors are counted by the driver's own handler instead of ending it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

struct WindowBox {
    unsigned long id = 0;
    int x = 0, y = 0;  // screen pels of the top-left corner, y downward
    int width = 0, height = 0;
    std::string name;
    // Transient for another window of the program: a dialog or message box
    // (they bear the main window's title).
    bool dialog = false;
    bool contains(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
};

// A rectangle of the screen as 0x00RRGGBB pels, addressed in screen pels.
struct Shot {
    int x0 = 0, y0 = 0, width = 0, height = 0;
    std::vector<uint32_t> pels;
    bool inside(int x, int y) const { return x >= x0 && y >= y0 && x < x0 + width && y < y0 + height; }
    uint32_t at(int x, int y) const { return pels[static_cast<size_t>(y - y0) * width + (x - x0)]; }
};

enum Modifier : unsigned { kShift = 1, kControl = 2, kAlt = 4 };

class XSession {
public:
    XSession();  // $DISPLAY; ok() is false when it cannot be opened
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;
    bool ok() const { return display_ != nullptr; }
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }

    // Viewable client windows of process pid (_NET_WM_PID), bottom to top;
    // with a window manager these sit inside its frames.
    std::vector<WindowBox> windowsOf(pid_t pid);

    void pointerTo(int x, int y);
    void click(int x, int y);
    // One key with modifiers held, by keysym name ("Tab", "F4", "a").
    void tap(const char* keysymName, unsigned modifiers = 0);
    // Printable ASCII typed with Shift where the keymap needs it; gapMs
    // between keys.
    void type(const std::string& ascii, int gapMs);
    void setKeyGap(int ms) { keyGapMs_ = ms; }

    // WM_DELETE_WINDOW, the way a window manager's close button asks.
    void requestClose(unsigned long window);
    void resize(unsigned long window, int width, int height);
    void moveResize(unsigned long window, int x, int y, int width, int height);

    Shot shot(int x, int y, int width, int height);
    // True once a window manager that follows the conventions runs: the
    // root names its check window, and that window names itself too.
    bool windowManagerRuns();
    void sync();

    static unsigned long errorCount();  // X errors the driver got, all windows that went away

private:
    unsigned keycodeFor(unsigned long keysym, bool* shift);
    void press(unsigned keycode, bool down);

    struct _XDisplay* display_ = nullptr;
    int screenWidth_ = 0, screenHeight_ = 0;
    int keyGapMs_ = 0;
    unsigned long atomPid_ = 0, atomProtocols_ = 0, atomDelete_ = 0;
};
