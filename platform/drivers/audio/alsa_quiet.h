// libasound prints its errors straight to stderr ("ALSA lib ... cannot find
// card"), a screenful on a machine without a sound card, before SDL gets
// to say there is no device. A beep without a device waits out its time
// silently; these lines would only alarm the user.
#pragma once

namespace vpm {

// Sends libasound's error messages nowhere, if libasound is there at all.
// Call before the audio library first opens ALSA.
void QuietAlsaErrors();

}  // namespace vpm
