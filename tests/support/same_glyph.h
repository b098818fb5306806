// Two rendered glyphs alike in every field and every coverage byte.
#pragma once

#include "platform/graphics/text_font.h"

inline bool SameGlyph(const vpm::text::Glyph& a, const vpm::text::Glyph& b) {
    return a.left == b.left && a.top == b.top && a.width == b.width && a.rows == b.rows && a.advance == b.advance &&
           a.coverage == b.coverage;
}
