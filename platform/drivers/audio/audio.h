// The audio half of the driver interface: plays the beep and the alarm.
#pragma once

namespace vpm {

class AudioDriver {
public:
    virtual ~AudioDriver() = default;
    // Writes what the driver needs in the environment. Main thread, before
    // any thread of ours exists.
    virtual void prepareEnvironment() {}
    // Sounds frequency Hz for milliseconds ms and returns after that time,
    // whether or not a device could play it. Callable from any thread.
    virtual void beep(unsigned frequency, unsigned milliseconds) = 0;
    // Hands an alarm to the driver and returns at once; an alarm while one
    // is still sounding is dropped. Callable from any thread.
    virtual void alarm(unsigned frequency, unsigned milliseconds) = 0;
    // The program is ending (its message loop has ended): a beep waiting
    // out its time returns now, and later beeps return at once, until
    // close(). The sound stops when close() lets the device go; nobody
    // waits for it to end. Callable from any thread.
    virtual void programEnding() = 0;
    // Releases the device once the driver's own work with it is done,
    // waiting for that a bounded time (a later beep opens it again and
    // takes its time once more). Called once, on the main thread, at
    // shutdown, before the display closes.
    virtual void close() = 0;
};

// The driver DosBeep uses: the SDL one unless the null drivers were chosen.
AudioDriver& Audio();

}  // namespace vpm
