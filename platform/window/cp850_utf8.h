// The window layer's texts are code page 850 bytes; the host (titles, the
// clipboard) takes UTF-8.
#pragma once

#include <string>

namespace vpm {

std::string Cp850ToUtf8(const std::string& cp850);

}  // namespace vpm
