// The clipboard holds UTF-8; entry fields hold code page 850 bytes. This
// takes a clipboard text into a field without ever changing a character
// into another (the way out is Cp850ToUtf8 of platform/window/cp850_utf8.h).
#pragma once

#include <string>

namespace vpm {

// The first line of a clipboard text as code page 850 bytes for a one-line
// field: the text up to its first line break. False (and *out untouched)
// when that line is not well-formed UTF-8, holds a control character, or
// holds a character code page 850 has no byte for.
bool Utf8LineToCp850(const std::string& utf8, std::string* out);

}  // namespace vpm
