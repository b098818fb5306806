// The host's text clipboard, in UTF-8 (the null display keeps it in memory).
#pragma once

#include <cstddef>
#include <string>

namespace vpm {

void ClipboardSetText(const std::string& utf8);
// The clipboard's text as far as its first maxChars characters go at most
// (whole characters, maybe fewer), asked of its owner once: a paste takes
// only what its field has room for, however much is offered. Empty when
// the clipboard holds no text.
std::string ClipboardGetText(size_t maxChars);

// The primary selection: what was selected last, pasted by the middle
// button (empty where the host has none); read like the clipboard.
void PrimarySelectionSetText(const std::string& utf8);
std::string PrimarySelectionGetText(size_t maxChars);

}  // namespace vpm
