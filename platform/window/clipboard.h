// The host's text clipboard, in UTF-8 (the null display keeps it in memory).
#pragma once

#include <string>

namespace vpm {

void ClipboardSetText(const std::string& utf8);
std::string ClipboardGetText();  // empty when the clipboard holds no text

}  // namespace vpm
