// The SDL audio driver: plays the beep on the default output device.
#pragma once

#include "platform/drivers/audio/audio.h"
#include "platform/drivers/audio/tone_player.h"

namespace vpm {

AudioDriver& SdlAudio();

// What the driver's player did so far, for tests: waits until it has dealt
// with every tone handed to it, then reports.
TonePlayerReport SdlAudioSettle();

}  // namespace vpm
