// The platform's named constants a script may use: window, frame, control
// and menu styles, the standard dialog ids and the predefined classes. Taken
// from the platform's own header so the two never disagree.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vrc {

std::optional<int64_t> FindPlatformSymbol(std::string_view name);

// Values of WC_* names: 0xFFFF0000 plus the class number.
constexpr int64_t kClassNumberTag = 0xFFFF0000;

}  // namespace vrc
