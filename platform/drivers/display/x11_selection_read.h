// Reading the start of a selection's text (CLIPBOARD, PRIMARY) from its
// owner, on SDL's connection with a window of our own. SDL 2.26 asks for
// the whole text, twice for each paste (SDL_HasClipboardText converts the
// selection too), takes no text handed over in pieces (INCR, which owners
// use from about a megabyte), and after a second without an answer makes
// itself the owner of an empty clipboard. This asks once, reads only as
// far as the caller needs, follows INCR, and gives up at a deadline
// leaving the user's clipboard alone. Main thread (it is SDL's connection).
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace vpm::display::x11 {

// At most maxBytes of the UTF8_STRING the owner of `selection` hands over
// (cut anywhere: the caller keeps whole characters); empty when the
// selection has no owner, the owner refuses, or it has not answered
// within `patience`. `display` is an Xlib Display*.
std::string ReadSelectionText(void* display, const char* selection, size_t maxBytes,
                              std::chrono::milliseconds patience);

// The window that owns `selection` now, or 0.
unsigned long SelectionOwner(void* display, const char* selection);

}  // namespace vpm::display::x11
