// A window's whole text as bytes, through the public text calls.
#pragma once

#include <string>

#include "platform/types.h"

namespace vpm {

std::string WindowTextOf(HWND hwnd);

}  // namespace vpm
