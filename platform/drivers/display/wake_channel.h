// A wake-up that any thread, and a signal handler, can raise and the main
// thread can sleep on next to the display connection: an eventfd. Raising
// it touches no library and no window, so it cannot race with the main
// thread tearing windows down.
#pragma once

namespace vpm::display {

class WakeChannel {
public:
    // The channel lives for the whole process: a late signal or a thread
    // that is still finishing may raise it after the display has closed.
    static WakeChannel& Process();

    // Makes the channel, first of all the display's descriptors; where it
    // cannot be made (no descriptor left) the program says so in one line
    // and ends with 1: without it the main thread would never hear of
    // another thread's posts or of a signal, and wait for ever.
    static void MakeOrExit();

    // -1 when the channel could not be made (then raise() does nothing).
    int fd() const { return fd_; }
    // Async-signal-safe; any thread.
    void raise() const noexcept;
    // Takes what was raised; true when something was. Main thread.
    bool drain() const noexcept;

private:
    WakeChannel();
    int fd_ = -1;
    int error_ = 0;  // errno of a channel that could not be made
};

}  // namespace vpm::display
