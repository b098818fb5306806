// Drawing runs of glyphs of a given font, for the system-font entry points
// and for the window layer's text with its underlines and greying.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/graphics/surface.h"
#include "platform/graphics/text_font.h"

namespace vpm::text {

// How strongly coverage applies, out of 256: full, or half for greyed text,
// which then shows through to whatever is beneath in any colour.
inline constexpr int kFullStrength = 256;
inline constexpr int kHalftoneStrength = 128;

// Sum of the advances, saturating instead of overflowing.
int64_t RunWidth(const Font& font, const unsigned char* bytes, size_t count);

// Draws the bytes with the pen starting at (x, baselineY), clipped to clip
// and the surface, all in the surface's logical pels. Coordinates may lie
// far outside the surface. On a surface of scale above 1 the system font's
// glyphs come from FontAtScale. The caller holds the surface's lock.
void DrawGlyphRun(const Font& font, Surface& surface, const PelRect& clip, int64_t x, int64_t baselineY,
                  const unsigned char* bytes, size_t count, uint32_t rgb, int strength);

// Blends rgb over the pels of the logical rectangle r (clipped to the
// surface) with the strength.
void BlendRect(Surface& surface, const PelRect& r, uint32_t rgb, int strength);

}  // namespace vpm::text
