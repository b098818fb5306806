// The font of last resort: a hollow box for every visible byte. It keeps the
// system face's cell so dialogs lay out the same when no face is installed.
#include <memory>

#include "platform/graphics/text_font.h"

namespace vpm::text {

namespace {
constexpr int kAdvance = 7;
constexpr int kAscent = 12;
constexpr int kDescent = 3;
constexpr int kBoxLeft = 1;
constexpr int kBoxWidth = 5;
constexpr int kBoxTop = 10;  // rows above the baseline
constexpr int kBoxRows = 10;

bool IsBlank(int byte) { return byte == 0x20 || byte == 0xFF; }  // space, no-break space
}  // namespace

std::unique_ptr<Font> BuiltInBoxFont() {
    auto font = std::make_unique<Font>();
    font->fromFace = false;
    font->metrics = FontMetrics{kAscent, kDescent, kAscent + kDescent, kAdvance, kAdvance};
    font->underlineOffset = 1;
    font->underlineThickness = 1;
    for (int b = 0; b < 256; ++b) {
        Glyph& g = font->glyphs[static_cast<size_t>(b)];
        g.advance = kAdvance;
        if (IsBlank(b)) continue;
        g.left = kBoxLeft;
        g.top = kBoxTop;
        g.width = kBoxWidth;
        g.rows = kBoxRows;
        g.coverage.assign(static_cast<size_t>(kBoxWidth * kBoxRows), 0);
        for (int r = 0; r < kBoxRows; ++r) {
            for (int c = 0; c < kBoxWidth; ++c) {
                const bool edge = r == 0 || r == kBoxRows - 1 || c == 0 || c == kBoxWidth - 1;
                if (edge) g.coverage[static_cast<size_t>(r * kBoxWidth + c)] = 255;
            }
        }
    }
    MeasureInk(font.get());
    return font;
}

}  // namespace vpm::text
