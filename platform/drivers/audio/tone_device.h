// What the tone player plays on: a sound device it can open, lose and
// close again. SDL's output is one; tests give the player devices that
// block, fail or disconnect. Every call comes from the player's thread.
#pragma once

namespace vpm {

struct Tone {
    unsigned frequency;
    unsigned milliseconds;
};

class ToneDevice {
public:
    virtual ~ToneDevice() = default;
    // Opens the device; false when there is none to be had now.
    virtual bool open() = 0;
    // True when an open device has gone (its server stopped or restarted).
    virtual bool lost() = 0;
    // Starts the tone on the open device and returns without waiting for it.
    virtual void play(const Tone& tone) = 0;
    // Closes the device (and what it opened beneath it); also after a loss.
    virtual void close() = 0;
};

}  // namespace vpm
