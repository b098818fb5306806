/*
 * Closes the audio driver, then the display, on the calling thread.
 */
#include "platform/drivers/shutdown.h"

#include "platform/drivers/audio/audio.h"
#include "platform/drivers/display/display.h"

namespace vpm {

void ShutDownDrivers() {
    Audio().close();
    display::Display().close();
}

}  // namespace vpm
