// Text in the system font: code page 850 bytes drawn with their Unicode
// characters through FreeType, with a font found through fontconfig. The
// window layer draws every menu, label and entry field with it, so a screen
// and the null display show the same pels.
#pragma once

#include <cstdint>

#include "platform/graphics/surface.h"

namespace vpm::text {

struct FontMetrics {
    int ascent;        // pels above the baseline
    int descent;       // pels below the baseline (positive)
    int lineHeight;    // ascent + descent + leading: the character cell height
    int avgCharWidth;  // the character cell width
    int maxCharWidth;
};

// The system font's metrics. Loads the font on first use; never fails (with
// no font file at all it falls back to a built-in box glyph of the same cell).
const FontMetrics& SystemFont();

// Starts loading the system font on a thread of its own and returns at
// once, so that finding and rendering the face overlaps other start-up
// work; the first use waits for that load instead of starting its own.
// Later calls do nothing.
void PreloadSystemFont();
// Waits for that thread to end, if one was started and is still to be
// waited for. The first use of the font does it; so does shutdown, and
// anything that ends the process before the font was used, so that the
// process never ends in the middle of the load.
void FinishFontPreload();

// Code page 850 byte to Unicode: 0x20..0x7E as ASCII, 0x7F the house sign
// U+2302, 0x80..0xFF the code page's letters and graphics (0x9F is U+0192).
// Bytes below 0x20 map to their control code points.
char32_t Cp850ToUnicode(unsigned char byte);
// The reverse: the code page 850 byte of a character, or -1 if it has none.
int UnicodeToCp850(char32_t ch);

// Horizontal advance in pels of one byte, and of a run of bytes.
int CharAdvance(unsigned char byte);
int TextWidth(const char* cp850, int length);

// Draws the bytes with the left end of their baseline at (x, baselineY) in
// surface coordinates (y downward), clipped to clip and to the surface,
// anti-aliased against what is already there. The caller holds the
// surface's lock.
void DrawText(Surface& surface, const PelRect& clip, int x, int baselineY, const char* cp850, int length,
              uint32_t rgb);

}  // namespace vpm::text
