// The system font as the text renderer holds it: metrics and one rendered
// glyph per code page 850 byte, made once and read-only afterwards, so
// drawing needs no lock of its own.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/text.h"

namespace vpm::text {

// The nominal pixel size of the system face: a cell of about 7 x 15 pels,
// where 30 average characters hold the longest label of the dialogs.
inline constexpr int kSystemFontPixels = 12;

// An anti-aliased glyph: coverage 0..255, rows from the top. The first row
// lies `top` pels above the baseline, the first column `left` pels right of
// the pen.
struct Glyph {
    int left = 0;
    int top = 0;
    int width = 0;
    int rows = 0;
    int advance = 0;
    std::vector<uint8_t> coverage;
};

struct Font {
    FontMetrics metrics{};
    int underlineOffset = 0;     // first underline row, in rows below the baseline
    int underlineThickness = 1;  // rows
    bool fromFace = false;       // false: the built-in boxes
    std::array<Glyph, 256> glyphs;
    // How far ink may reach beyond a run's pen positions and cells, so a
    // caller knows which pels a run can change (see MeasureInk).
    int minLeft = 0;      // most negative left bearing, or 0
    int maxOverhang = 0;  // farthest ink right of a glyph's advance, or 0
    int inkAscent = 0;    // rows above the baseline, at least the ascent
    int inkDescent = 0;   // rows below the baseline, at least the descent
};

// Fills in the ink bounds from the glyphs and metrics.
void MeasureInk(Font* font);

// Renders all 256 bytes from a face file at pixelSize. Null, with the reason
// in *error, when the file cannot be used.
std::unique_ptr<Font> LoadFaceFont(const std::string& path, int faceIndex, int pixelSize, std::string* error);

// The font used when no face can be loaded: a hollow box for every visible
// byte, in a cell like the system face's, so layouts stay the same size.
std::unique_ptr<Font> BuiltInBoxFont();

// The process's system font, loaded on first use (thread safe).
const Font& ActiveFont();

// The system font rendered at scale times its size, for surfaces that show
// a logical pel as scale x scale device pels: its glyphs are drawn at the
// pens of the logical font times the scale, so text keeps its layout and
// gets the screen's full resolution. Made on first use, kept for good.
const Font& FontAtScale(int scale);

// A font's glyphs enlarged by repeating pels (the built-in boxes at a
// scale; a face that cannot be rendered larger).
std::unique_ptr<Font> EnlargedFont(const Font& font, int scale);

}  // namespace vpm::text
