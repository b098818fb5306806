/*
 * Draws the message box icons from plain fills plus one character of the system font.
 * SystemIconFromName turns an icon's text into an enum value, and DrawSystemIcon fits a square
 * into the painter's window and passes its corner and side to the shape helpers. The exclamation
 * icon is two nested triangles with a bar and a dot; the others are a coloured disc with a glyph
 * on top. Later fills cover earlier ones, so the order of the calls matters. Nothing is kept
 * between calls.
 */
#include "platform/window/controls/system_icon.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/graphics/text.h"

namespace vpm {

namespace {

constexpr uint32_t kWarningYellow = 0xFFD700;
constexpr uint32_t kInfoBlue = 0x1E50B4;
constexpr uint32_t kStopRed = 0xC81E1E;

// A filled triangle standing on its base, one span per row.
void triangle(ControlPainter& p, int x0, int y0, int size, uint32_t rgb) {
    for (int row = 0; row < size; row++) {
        // Half the width grows in step with the row: for size 32, row 0 gives 0 and row 15 gives
        // 240 / 31 = 7, so with the extra pel on each side the spans are 2 and 16 wide. The max
        // keeps a size of 1 from dividing by zero.
        int half = (row * size / 2) / std::max(size - 1, 1);
        int mid = x0 + size / 2;
        p.fill(mid - half - 1, y0 + row, mid + half + 1, y0 + row + 1, rgb);
    }
}

void disc(ControlPainter& p, int x0, int y0, int size, uint32_t rgb) {
    double r = size / 2.0;
    for (int row = 0; row < size; row++) {
        // Measured at the middle of the row, so top and bottom come out alike: for size 32, row 0
        // has dy -15.5 and half 4, row 15 has dy -0.5 and half 16.
        double dy = row + 0.5 - r;
        int half = static_cast<int>(std::lround(std::sqrt(std::max(r * r - dy * dy, 0.0))));
        p.fill(x0 + size / 2 - half, y0 + row, x0 + size / 2 + half, y0 + row + 1, rgb);
    }
}

// One character of the system font, centred on the icon.
void centredGlyph(ControlPainter& p, int x0, int y0, int size, char glyph, uint32_t rgb) {
    const text::FontMetrics& m = text::SystemFont();
    // The cast keeps a character code above 127 from turning negative where char is signed.
    int w = text::CharAdvance(static_cast<unsigned char>(glyph));
    // Ascent and descent together are centred in the square, then the ascent is added to get from
    // the top of the text to its baseline.
    int baseline = y0 + (size - (m.ascent + m.descent)) / 2 + m.ascent;
    p.text(x0 + (size - w) / 2, baseline, std::string_view(&glyph, 1), rgb, x0, y0, x0 + size, y0 + size);
}

}  // namespace

SystemIcon SystemIconFromName(const char* name) {
    // A missing or unknown name, "!" included, ends as Exclamation. The match is exact, so "x" is
    // not Stop.
    if (!name) return SystemIcon::Exclamation;
    if (std::strcmp(name, "?") == 0) return SystemIcon::Question;
    if (std::strcmp(name, "i") == 0) return SystemIcon::Information;
    if (std::strcmp(name, "X") == 0) return SystemIcon::Stop;
    return SystemIcon::Exclamation;
}

void DrawSystemIcon(ControlPainter& p, SystemIcon icon) {
    // A small window shrinks the icon: 20 by 40 gives size 20 at x0 0, y0 10.
    int size = std::min({kSystemIconSize, p.width(), p.height()});
    if (size <= 0) return;
    int x0 = (p.width() - size) / 2;
    int y0 = (p.height() - size) / 2;
    switch (icon) {
    case SystemIcon::Exclamation: {
        triangle(p, x0, y0, size, ui::kFrameLine);
        // The inner triangle leaves the outer one showing as a border. For a size of 4 or less its
        // loop does not run and only the dark triangle is seen.
        triangle(p, x0 + 2, y0 + 3, size - 4, kWarningYellow);
        // The mark itself as two bars, crisper than a glyph at this size.
        int bar = std::max(size / 10, 2);
        int cx = x0 + size / 2;
        // For size 32 the bar is 3 wide from x 15 to 18 and y 9 to 22; the dot below it is 3 by 3
        // from y 24 to 27.
        p.fill(cx - bar / 2, y0 + size * 3 / 10, cx - bar / 2 + bar, y0 + size * 7 / 10, ui::kFrameLine);
        p.fill(cx - bar / 2, y0 + size * 4 / 5 - bar / 2, cx - bar / 2 + bar, y0 + size * 4 / 5 - bar / 2 + bar,
               ui::kFrameLine);
        break;
    }
    case SystemIcon::Question:
        disc(p, x0, y0, size, kInfoBlue);
        centredGlyph(p, x0, y0, size, '?', ui::kLight);
        break;
    case SystemIcon::Information:
        disc(p, x0, y0, size, kInfoBlue);
        centredGlyph(p, x0, y0, size, 'i', ui::kLight);
        break;
    case SystemIcon::Stop:
        disc(p, x0, y0, size, kStopRed);
        centredGlyph(p, x0, y0, size, 'X', ui::kLight);
        break;
    }
}

}  // namespace vpm
