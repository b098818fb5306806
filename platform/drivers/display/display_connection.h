// The connection to the display server that SDL reads its events from, so
// the main thread can sleep on it next to the wake channel rather than in
// SDL's own wait. SDL wakes its wait by sending an event to its newest
// window, which may be a dialog the main thread is destroying at that very
// moment; our wake never touches the display at all.
#pragma once

struct SDL_Window;

namespace vpm::display {

class DisplayConnection {
public:
    // Learns the connection from one of SDL's windows (any will do; the
    // connection outlives them). False when its kind is unknown.
    bool learn(SDL_Window* window);
    bool known() const { return kind_ != Kind::Unknown; }
    bool isWayland() const { return kind_ == Kind::Wayland; }

    // After SDL has pumped everything: flushes what we sent and prepares to
    // sleep. False when the library already holds events that were read
    // but not yet handed to SDL (sleeping now would miss them); then there
    // is nothing to finish.
    bool prepareToSleep();
    int fd() const { return fd_; }
    // Ends what prepareToSleep began; readable: the fd had data.
    void finishSleep(bool readable);

    // A Wayland compositor that went away (X11 ends the process in Xlib's
    // handler): one line and exit 1, as there. SDL would only report a
    // quit, and the program would end as if closed.
    void exitIfLost() const;

    // The Xlib Display* of SDL's connection, null when not on X11.
    void* x11Display() const { return kind_ == Kind::X11 ? display_ : nullptr; }

    // The X11 window behind an SDL window, 0 when not on X11.
    static unsigned long X11WindowOf(SDL_Window* window);

private:
    enum class Kind { Unknown, X11, Wayland };
    Kind kind_ = Kind::Unknown;
    int fd_ = -1;
    void* display_ = nullptr;  // Display* or wl_display*
};

}  // namespace vpm::display
