// The display half of the driver interface. A display driver only creates
// host windows, presents their pels, delivers input, keeps a clipboard and
// sleeps until something happens; everything else (messages, focus, menus)
// lives in the window manager above it, so every driver runs the same code.
//
// Every call except wake() is made on the platform's main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/base/pel_rect.h"
#include "platform/drivers/display/frame.h"

namespace vpm::display {

// Host window ids are small positive numbers; 0 is "none".
typedef int HostId;

struct HostSpec {
    bool decorated = false;    // the desktop's own title bar, border and buttons
    bool shellPosition = false;  // let the driver choose place and size
    bool taskList = false;     // listed in the task bar / switcher
    std::string titleUtf8;
    // Place of the usable (undecorated) area on the screen, y downward.
    // Ignored with shellPosition.
    int x = 0, y = 0, width = 0, height = 0;
    // Stays above this host window; such a host is a dialog of it (typed
    // as one for the desktop, and kept out of the task bar).
    HostId transientFor = 0;
    // A pulldown menu of transientFor: no decorations, no focus of its own,
    // placed where asked and never moved by the desktop.
    bool popup = false;
    // The size asked is the only one (minimum = maximum): a dialog, which
    // tiling desktops then float instead of tiling.
    bool fixedSize = false;
};

// Host-side changes and input. Coordinates are pels of the host window's
// own area, y downward from its top-left corner.
enum class EventType {
    None,
    MouseMove,
    MouseButton,  // button 1 (left), 2 (right), 3 (middle)
    Key,          // a key went down (or repeats) or up
    Text,         // one typed character
    Close,        // the host's close button
    Resized,      // new size of the usable area
    Moved,        // new screen position of the usable area
    Minimized,
    Restored,
    Exposed,      // the host lost its pels on screen: present all again
    FocusGained,
    FocusLost,
    Wake,         // wake() was called; nothing else to do
    Quit,         // the session asks the program to end (SIGTERM, a lost compositor)
};

struct Event {
    EventType type = EventType::None;
    HostId host = 0;
    int x = 0, y = 0;           // mouse position; Moved: screen position
    int width = 0, height = 0;  // Resized
    int button = 0;
    bool down = false;          // MouseButton, Key
    bool repeat = false;        // Key: auto-repeat of a held key
    unsigned short vk = 0;      // Key: VK_* code, 0 for a character key
    unsigned short kc = 0;      // Key: KC_SHIFT / KC_CTRL / KC_ALT held
    unsigned short ch = 0;      // Key: the key's character (ASCII) when vk is 0
    char32_t text = 0;          // Text: the Unicode character typed
};

// Size of the desktop's decorations around a decorated host window.
struct Insets {
    int left = 0, top = 0, right = 0, bottom = 0;
};

class DisplayDriver {
public:
    virtual ~DisplayDriver() = default;

    // Writes the environment variables the display library reads. Called
    // on the main thread before the platform starts any other thread:
    // setenv while another thread reads the environment can crash that
    // thread. open() does it too, for callers that open directly.
    virtual void prepareEnvironment() {}
    // Connects to the display. False with a one-line reason when none can
    // be opened.
    bool open(std::string* error) { return open(error, nullptr); }
    // The same, and libraryStarted (when given) runs on this thread as soon
    // as the display library has connected, before the rest of the opening
    // (the screen's and the desktop's facts): for work that should not run
    // beside the library's own start.
    virtual bool open(std::string* error, const std::function<void()>& libraryStarted) = 0;
    // Closes the connection and every host. Called once, on the main
    // thread, by the window manager's shutdown; a closed driver may be
    // opened again. Drivers are never destroyed, so nothing of this runs
    // inside exit().
    virtual void close() = 0;

    // Device pels per logical pel on this desktop (a whole number, at
    // least 1; 2 on a high-density screen). Everything the driver takes
    // and gives is in logical pels but the frames it presents, which are
    // in device pels: a host's surface has this scale.
    virtual int scale() = 0;

    virtual void screenSize(int* width, int* height) = 0;
    // The part of the screen windows may use (without task bars, docks),
    // y downward.
    virtual PelRect usableArea() = 0;
    // The decorations of a decorated host when the desktop maximises it,
    // where the driver knows them.
    virtual Insets decorations() = 0;
    // True where popup hosts are windows of their own (a pulldown may then
    // reach past its window); elsewhere pulldowns are composed into their
    // window as an overlay.
    virtual bool popupsSupported() = 0;

    // Creates a hidden host window. The usable area's place and size after
    // creation come from hostRect().
    virtual HostId createHost(const HostSpec& spec) = 0;
    virtual void destroyHost(HostId host) = 0;
    virtual void showHost(HostId host, bool show) = 0;
    virtual void setHostTitle(HostId host, const std::string& utf8) = 0;
    virtual void setHostRect(HostId host, int x, int y, int width, int height) = 0;
    // The smallest usable area the user may size the host to (the desktop
    // enforces it while tracking; a driver clamps its own resizes).
    virtual void setHostMinimumSize(HostId host, int width, int height) = 0;
    // The usable area's place (screen, y downward) and size.
    virtual bool hostRect(HostId host, PelRect* rect) = 0;
    virtual void minimizeHost(HostId host) = 0;
    virtual void restoreHost(HostId host) = 0;
    virtual void raiseHost(HostId host) = 0;

    // Copies the area `dirty` (device pels) of the frame (0x00RRGGBB, rows
    // from the top, in device pels)
    // into the host window's pels: the one copy a frame takes. The caller
    // holds the frame's locks, so it must be quick and touch nothing else.
    // A frame whose changes lie apart comes as several areas, one call each.
    virtual void present(HostId host, const Frame& frame, const PelRect& dirty) = 0;
    // Puts what present() copied since the last call on the screen, those
    // areas only, once the locks are let go (this may wait for the display
    // server); `dirty` is the box around them.
    virtual void showPresented(HostId host, const PelRect& dirty) = 0;

    // Takes the next event without waiting; false when there is none.
    virtual bool poll(Event* event) = 0;
    // Sleeps until an event is pending or wake() was called since the last
    // wait, or for at most timeoutMs milliseconds (-1: no limit; 0: only
    // looks). No polling: the thread really sleeps.
    virtual void wait(int timeoutMs = -1) = 0;
    // Ends a wait() or makes the next one return at once. Any thread.
    virtual void wake() = 0;

    virtual void setClipboardText(const std::string& utf8) = 0;
    // At most the first maxBytes bytes of the clipboard's text (maybe
    // ending inside a character), asked of its owner once; a larger text
    // is not read further. Empty when it holds no text.
    virtual std::string clipboardText(size_t maxBytes) = 0;
    // The primary selection, where the desktop has one (X11, and Wayland
    // compositors with the protocol): the text selected last, which the
    // middle button pastes; read like the clipboard, at most maxBytes.
    // Elsewhere nothing is kept.
    virtual void setPrimarySelectionText(const std::string&) {}
    virtual std::string primarySelectionText(size_t /*maxBytes*/) { return std::string(); }
};

// The driver of this process: the null display when the null drivers were
// selected, else the SDL one. Created on first use.
DisplayDriver& Display();

}  // namespace vpm::display
