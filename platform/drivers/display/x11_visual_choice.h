// The X visual our windows are made with. SDL draws a window's pels only
// for TrueColor visuals of 15, 16, 24 or 32 bits; on another default
// visual (an 8-bit or a 30-bit screen) it makes no window surface at all,
// and the window stays black. Such a screen mostly has a 24- or 32-bit
// TrueColor visual too, which our windows then use.
#pragma once

#include <string>

namespace vpm::display::x11 {

struct VisualInfo {
    unsigned long id;
    int depth;
    bool trueColor;
};

// The visual to ask SDL for: 0 for the screen's default, or another id;
// false (and why) when the screen has none SDL can draw.
bool ChooseVisual(const VisualInfo& defaultVisual, const VisualInfo* visuals, int count, unsigned long* id,
                  std::string* why);

// Looks at the screen of DISPLAY and sets SDL's window visual when the
// default one will not do. False (and why) when no visual will, or when
// the screen cannot be looked at (no descriptor for the connection).
bool UseADrawableVisual(std::string* why);

}  // namespace vpm::display::x11
