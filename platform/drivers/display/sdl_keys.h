// SDL key codes to the driver's key events. Kept free of SDL's headers so
// the mapping can be checked without a display.
#pragma once

#include "platform/drivers/display/display.h"

namespace vpm::display {

struct KeyModifiers {
    bool shift = false;
    bool ctrl = false;
    bool leftAlt = false;  // the right Alt key is AltGr and types
};

// A key went down or up. False when the key means nothing to the window
// manager, or when its character will come as text instead (a printable
// key without Ctrl or Alt).
bool TranslateKeyCode(int sdlKeyCode, const KeyModifiers& mods, bool down, bool repeat, Event* out);
// A key with Ctrl or Alt held came as a key; its text must not be typed.
bool TextSuppressed(const KeyModifiers& mods);

}  // namespace vpm::display
