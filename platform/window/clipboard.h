// The host's text clipboard, in UTF-8 (the null display keeps it in memory).
#pragma once

#include <string>

namespace vpm {

void ClipboardSetText(const std::string& utf8);
std::string ClipboardGetText();  // empty when the clipboard holds no text

// The primary selection: what was selected last, pasted by the middle
// button (empty where the host has none).
void PrimarySelectionSetText(const std::string& utf8);
std::string PrimarySelectionGetText();

}  // namespace vpm
