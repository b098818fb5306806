// The SDL audio driver: plays the beep on the default output device.
#pragma once

#include "platform/drivers/audio/audio.h"

namespace vpm {

AudioDriver& SdlAudio();

// What the driver did so far, for tests: waits until its player thread has
// dealt with every tone handed to it, then reports.
struct SdlAudioReport {
    unsigned openAttempts;  // one until the driver is closed and beeps again
    bool deviceOpen;
    unsigned tonesQueued;   // tones given to the device
    unsigned tonesSilent;   // tones with no device to play on
};
SdlAudioReport SdlAudioSettle();

}  // namespace vpm
