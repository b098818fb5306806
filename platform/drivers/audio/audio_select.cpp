/*
 * Asks the selection on every call and hands back one of two process-wide drivers.
 */
#include "platform/drivers/audio/audio.h"
#include "platform/drivers/audio/null_audio.h"
#include "platform/drivers/audio/sdl_audio.h"
#include "platform/drivers/selection.h"

namespace vpm {

AudioDriver& Audio() {
    if (NullDriversSelected()) return NullAudio();
    return SdlAudio();
}

}  // namespace vpm
