// SDL's default output as a tone device.
#pragma once

#include <memory>

#include "platform/drivers/audio/tone_device.h"

namespace vpm {

std::unique_ptr<ToneDevice> MakeSdlToneDevice();

}  // namespace vpm
