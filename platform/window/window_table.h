// The window records. A window handle is a slot number with generation bits
// above it, so a handle of a destroyed window never finds the slot's next
// tenant. Records are used on the main thread only; whether a handle is
// live can be asked from any thread (posting checks it).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/surface.h"
#include "platform/types.h"
#include "platform/win.h"

namespace vpm {

class WindowDC;
struct HostState;

// Per-class extras (frame, menu) hang off the record and die with it.
struct WindowExtra {
    virtual ~WindowExtra() = default;
};

struct Window {
    HWND hwnd = 0;
    HWND parent = 0;  // HWND_DESKTOP, HWND_OBJECT or a window
    HWND owner = 0;
    std::vector<HWND> children;  // front (top of the z-order) first
    PFNWP proc = nullptr;
    ULONG classStyle = 0;
    ULONG style = 0;
    USHORT id = 0;
    std::string text;
    std::vector<BYTE> windowData;
    PVOID createData = nullptr;  // pCtlData of WinCreateWindow
    // Place relative to the parent's lower-left corner, y upward.
    int x = 0, y = 0, cx = 0, cy = 0;
    // Invalid area in window coordinates (y upward), bounding box.
    bool invalid = false;
    RECTL invalidRect{};
    bool paintedSinceDispatch = false;
    bool destroying = false;
    bool minimized = false;  // top-level frames
    // Top-level windows own a host window and the surface behind it.
    std::shared_ptr<HostState> host;
    std::shared_ptr<WindowDC> dc;  // WinOpenWindowDC, opened once
    HDC hdc = 0;
    std::unique_ptr<WindowExtra> extra;
};

// Looks a handle up; null for a stale, unknown or pseudo handle. Main thread.
Window* FindWindow(HWND hwnd);
// Live-handle test for any thread.
bool IsLiveWindow(HWND hwnd);
// A new record with its handle; null when the table is full.
Window* AllocateWindow();
// Frees the record; its handle goes stale at once.
void FreeWindow(HWND hwnd);
// Every live window, in slot order (for searches over all windows).
std::vector<HWND> AllWindows();

// True when hwnd is ancestor or the same window.
bool IsSelfOrDescendant(HWND ancestor, HWND hwnd);
// The top-level window (child of the desktop) that holds hwnd, or 0.
HWND TopLevelOf(HWND hwnd);

}  // namespace vpm
