// A client of the X server that the tests, the stress driver and the benches
// look through: windows by name, process and id with their place on the
// screen, what they are called and whose they are, screenshots, and the
// requests a window manager or a user would send. Windows come and go
// under its feet (a dialog closing between listing the windows and asking
// for one's size): such a request fails, is counted and the window is
// skipped, instead of Xlib ending the process.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/shot.h"

struct WindowBox {
    unsigned long id = 0;
    int x = 0, y = 0;  // screen pels of the top-left corner, y downward
    int width = 0, height = 0;
    std::string name;
    bool popup = false;   // override-redirect: a menu, not a managed window
    bool dialog = false;  // transient for another window (not the root)
    bool contains(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
};

class XClient {
public:
    // Opens display (":N"), or $DISPLAY when null; ok() is false when it
    // cannot.
    explicit XClient(const char* display = nullptr);
    ~XClient();
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    bool ok() const { return display_ != nullptr; }
    struct _XDisplay* display() const { return display_; }
    int screenWidth() const;
    int screenHeight() const;
    void sync();
    // X errors of every connection of this process, since it started.
    static unsigned long errorCount();

    // Mapped top-level windows, topmost last.
    std::vector<WindowBox> topLevels();
    // Those whose WM_NAME is exactly `name`, and the topmost of them.
    std::vector<WindowBox> windowsNamed(const std::string& name);
    std::optional<WindowBox> windowNamed(const std::string& name);
    // The one of them a process made (its _NET_WM_PID): programs that run
    // side by side on one server each find their own window.
    std::optional<WindowBox> windowNamedOf(const std::string& name, long pid);
    // All mapped top-level windows a process made.
    std::vector<WindowBox> windowsOf(long pid);
    // The viewable, managed windows of a process, bottom to top, found
    // down to two levels inside the window manager's frames (pulldowns,
    // being popups, are left out).
    std::vector<WindowBox> clientsOf(long pid);
    // Viewable windows anywhere in the tree whose name (_NET_WM_NAME, else
    // WM_NAME) is `name`: the clients inside the frames of a window manager.
    std::vector<WindowBox> clientsNamed(const std::string& name);
    // A window by id, wherever a window manager put it (its screen place).
    std::optional<WindowBox> windowById(unsigned long window);
    // The same when it is viewable, with its displayed name.
    std::optional<WindowBox> viewable(unsigned long window);

    std::string wmName(unsigned long window);     // WM_NAME
    std::string netWmName(unsigned long window);  // _NET_WM_NAME as UTF-8; empty when unset
    long windowPid(unsigned long window);          // _NET_WM_PID, 0 when unset
    unsigned long transientFor(unsigned long window);  // 0: none, or the root

    // The whole screen, or a rectangle of it (clipped to the screen).
    Shot shot();
    Shot shot(int x, int y, int width, int height);
    // A window's own pels, as its program put them there: under a
    // compositing window manager the screen is the manager's picture of
    // them, which may lag behind.
    Shot windowShot(unsigned long window);
    Shot windowShot(unsigned long window, int x, int y, int width, int height);

    // WM_DELETE_WINDOW, the way a window manager's close button asks.
    void requestClose(unsigned long window);
    void resize(unsigned long window, int width, int height);
    void moveResize(unsigned long window, int x, int y, int width, int height);
    // Hides and shows a window again, as a desktop does when it is put
    // away and brought back (the second asks its program for a repaint).
    void unmap(unsigned long window);
    void map(unsigned long window);
    // Keys go to the window under the pointer again, as on a server that
    // never had a window manager (one that ends leaves the focus behind).
    void focusFollowsPointer();
    // True once a window manager that follows the conventions runs: the
    // root names its check window, and that window names itself too.
    bool windowManagerRuns();

private:
    std::optional<WindowBox> boxOf(unsigned long window, bool viewableOnly, bool displayedName);
    struct _XDisplay* display_ = nullptr;
};
