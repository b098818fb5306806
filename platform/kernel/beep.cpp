#include "platform/drivers/audio/audio.h"
#include "platform/kernel.h"

// The range of tones the beep can sound; anything else is refused without
// a sound or a wait.
static constexpr USHORT kLowestBeep = 37;
static constexpr USHORT kHighestBeep = 32767;

USHORT DosBeep(USHORT usFrequency, USHORT usDuration) {
    if (usFrequency < kLowestBeep || usFrequency > kHighestBeep) return ERROR_INVALID_PARAMETER;
    vpm::Audio().beep(usFrequency, usDuration);
    return NO_ERROR;
}
