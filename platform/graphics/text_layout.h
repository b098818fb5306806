// Where WinDrawText puts its characters: mnemonic markers taken out, lines
// broken at blanks, each line aligned in the rectangle. Pure arithmetic on a
// font's advances, so it is the same for drawing and for measuring.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/graphics/text_font.h"

namespace vpm::text {

// A character as shown: the byte, whether it carries the mnemonic
// underline, and the index of the first text byte that belongs to it (the
// "~" in front of a mnemonic character).
struct ShownChar {
    unsigned char byte;
    bool underline;
    int source;
};

// A line: chars [begin, end) of the layout, its left end and top relative
// to the rectangle's top-left corner (y downward), and its width.
struct TextLine {
    size_t begin = 0;
    size_t end = 0;
    int64_t x = 0;
    int64_t top = 0;
    int64_t width = 0;
};

struct TextLayout {
    std::vector<ShownChar> chars;
    std::vector<TextLine> lines;
    int consumed = 0;  // text bytes the lines account for, with the blanks and line ends between them
    // The lines' extent, relative to the rectangle's top-left corner.
    int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Lays out length bytes in a rectangle of width x height pels, with the
// DT_* alignment, DT_MNEMONIC and DT_WORDBREAK flags. A line ends at CR, LF
// or CR LF. Without DT_WORDBREAK only the first line is laid out; with it,
// the lines that fit the height (at least one). A word wider than the
// rectangle is broken where it reaches the right edge.
TextLayout LayOutText(const Font& font, const unsigned char* text, int length, int64_t width, int64_t height,
                      unsigned flags);

}  // namespace vpm::text
