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

    // -1 when the channel could not be made (then raise() does nothing and
    // the main thread never sleeps longer than the caller's timeout).
    int fd() const { return fd_; }
    // Async-signal-safe; any thread.
    void raise() const noexcept;
    // Takes what was raised; true when something was. Main thread.
    bool drain() const noexcept;

private:
    WakeChannel();
    int fd_ = -1;
};

}  // namespace vpm::display
