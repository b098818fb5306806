// The audio half of the driver interface: plays the beep.
#pragma once

namespace vpm {

class AudioDriver {
public:
    virtual ~AudioDriver() = default;
    // Sounds frequency Hz for milliseconds ms and returns after that time,
    // whether or not a device could play it. Callable from any thread.
    virtual void beep(unsigned frequency, unsigned milliseconds) = 0;
    // Releases the device once the driver's own work with it is done; later
    // beeps wait out their time in silence. Called once, on the main
    // thread, at shutdown, before the display closes (both share the
    // library underneath).
    virtual void close() = 0;
};

// The driver DosBeep uses: the SDL one unless the null drivers were chosen.
AudioDriver& Audio();

}  // namespace vpm
