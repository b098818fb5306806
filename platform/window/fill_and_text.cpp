// WinFillRect and WinDrawText: the window layer's fills and texts in the
// system font, drawn into the surface behind a presentation space.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/gpi.h"
#include "platform/graphics/device.h"
#include "platform/graphics/default_colors.h"
#include "platform/graphics/surface.h"
#include "platform/graphics/text_draw.h"
#include "platform/graphics/text_font.h"
#include "platform/graphics/text_layout.h"
#include "platform/win.h"

namespace {

using vpm::PelRect;

// Far beyond any screen, yet small enough that sums of coordinates and
// widths stay well inside 64 bits and their results inside int.
constexpr int64_t kCoordLimit = int64_t{1} << 28;

int64_t ClampCoord(LONG v) { return std::clamp<int64_t>(v, -kCoordLimit, kCoordLimit); }

// A device rectangle (y upward from the area's bottom) as surface pels.
struct SurfaceRect {
    int64_t x0, y0, x1, y1;
};

// Turns y over: the caller's y runs up from the area's bottom edge, surface y runs down. With
// area.y1 = 300, yBottom = 10 and yTop = 30 become y0 = 270 and y1 = 290. The max calls give a
// rectangle with swapped edges zero size instead of a negative one.
SurfaceRect ToSurface(const RECTL& r, const PelRect& area) {
    const int64_t left = ClampCoord(r.xLeft), right = std::max(left, ClampCoord(r.xRight));
    const int64_t bottom = ClampCoord(r.yBottom), top = std::max(bottom, ClampCoord(r.yTop));
    return SurfaceRect{area.x0 + left, area.y1 - top, area.x0 + right, area.y1 - bottom};
}

// Clamps each edge into area by itself, so a rectangle wholly outside collapses onto one edge and
// comes back as the default PelRect. std::clamp needs low <= high, so area must not be inverted.
PelRect ClipTo(const SurfaceRect& r, const PelRect& area) {
    auto c = [](int64_t v, int lo, int hi) { return static_cast<int>(std::clamp<int64_t>(v, lo, hi)); };
    PelRect out{c(r.x0, area.x0, area.x1), c(r.y0, area.y0, area.y1), c(r.x1, area.x0, area.x1),
                c(r.y1, area.y0, area.y1)};
    return out.empty() ? PelRect{} : out;
}

PelRect ClipBox(int64_t x0, int64_t y0, int64_t x1, int64_t y1, const PelRect& clip) {
    return ClipTo(SurfaceRect{x0, y0, x1, y1}, clip);
}

// CLR_DEFAULT depends on the role: neutral for text, background for what lies behind it.
// WinFillRect goes past these two and hands its colour to DefaultColorRgb as it is.
uint32_t ForeRgb(LONG color) { return vpm::DefaultColorRgb(color == CLR_DEFAULT ? CLR_NEUTRAL : color); }
uint32_t BackRgb(LONG color) { return vpm::DefaultColorRgb(color == CLR_DEFAULT ? CLR_BACKGROUND : color); }

// Draws the laid-out lines into clip; returns the pels that changed.
PelRect DrawLines(const vpm::text::Font& font, vpm::Surface& surface, const vpm::text::TextLayout& layout,
                  const SurfaceRect& rect, const PelRect& clip, uint32_t rgb, int strength) {
    // The caller holds the surface's lock and marks the returned area dirty; nothing here does
    // either.
    PelRect touched;
    std::vector<unsigned char> bytes;
    for (const vpm::text::TextLine& line : layout.lines) {
        const int64_t left = rect.x0 + line.x;
        const int64_t top = rect.y0 + line.top;
        const int64_t baseline = top + font.metrics.ascent;
        bytes.clear();
        for (size_t i = line.begin; i < line.end; ++i) bytes.push_back(layout.chars[i].byte);
        vpm::text::DrawGlyphRun(font, surface, clip, left, baseline, bytes.data(), bytes.size(), rgb, strength);
        // Underlines are drawn per character, so the pen repeats the advances of the run. With
        // advances of 8, an underlined third character gets its line from left + 16 to left + 24.
        int64_t pen = left;
        for (size_t i = line.begin; i < line.end; ++i) {
            const int advance = font.glyphs[layout.chars[i].byte].advance;
            if (layout.chars[i].underline) {
                const int64_t y = baseline + font.underlineOffset;
                vpm::text::BlendRect(surface, ClipBox(pen, y, pen + advance, y + font.underlineThickness, clip), rgb,
                                     strength);
            }
            pen += advance;
        }
        // Built from the font's ink limits, not just the line's width, because glyphs can reach
        // outside their advance cells. Ink left out of this box would not be marked dirty.
        touched = vpm::Union(touched, ClipBox(left + font.minLeft, baseline - font.inkAscent,
                                              left + line.width + font.maxOverhang, baseline + font.inkDescent, clip));
    }
    return touched;
}

}  // namespace

// FALSE means a null rectangle or no surface behind hps; a rectangle clipped away entirely still
// gives TRUE.
BOOL WinFillRect(HPS hps, PRECTL prcl, LONG lColor) {
    if (prcl == nullptr) return FALSE;
    vpm::DeviceContext::Target target;
    if (!vpm::LookupPsTarget(hps, &target) || !target.surface) return FALSE;
    vpm::Surface& surface = *target.surface;
    std::lock_guard lock(surface.mutex());
    const PelRect area = vpm::Intersect(target.area, surface.logicalBounds());
    // Placed against the full target.area but clipped to the part on the surface. If the area ends
    // at y 220 on a surface 200 high, a 30-pel strip at its bottom maps to 190..220 and fills
    // 190..200; placing it by the cut area would move it up to 170.
    const PelRect r = ClipTo(ToSurface(*prcl, target.area), area);
    if (!r.empty()) {
        vpm::FillRect(surface, r, vpm::DefaultColorRgb(lColor));
        surface.markDirty(r);
    }
    return TRUE;
}

LONG WinDrawText(HPS hps, LONG cchText, PCH lpchText, PRECTL prcl, LONG clrFore, LONG clrBack, USHORT rgfCmd) {
    if (prcl == nullptr) return 0;
    // Must come before the -1 test, so that strlen never gets a null pointer.
    if (lpchText == nullptr) cchText = 0;
    if (cchText == -1) cchText = static_cast<LONG>(std::strlen(lpchText));
    if (cchText < 0) return 0;

    const vpm::text::Font& font = vpm::text::ActiveFont();
    const int64_t left = ClampCoord(prcl->xLeft), top = ClampCoord(prcl->yTop);
    const int64_t width = ClampCoord(prcl->xRight) - left, height = top - ClampCoord(prcl->yBottom);
    // Laid out before the surface is looked up or locked, since the extent query below needs only
    // this result.
    const vpm::text::TextLayout layout =
        vpm::text::LayOutText(font, reinterpret_cast<const unsigned char*>(lpchText), cchText, width, height, rgfCmd);

    if (rgfCmd & DT_QUERYEXTENT) {
        // Measuring needs no device: there is one system font.
        auto c = [](int64_t v) { return static_cast<LONG>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
        // The layout's offsets run right and down from the rectangle's top left, so y is
        // subtracted: yTop 100 with y0 = 0 and y1 = 16 gives yTop 100 and yBottom 84.
        prcl->xLeft = c(left + layout.x0);
        prcl->xRight = c(left + layout.x1);
        prcl->yTop = c(top - layout.y0);
        prcl->yBottom = c(top - layout.y1);
        return layout.consumed;
    }

    vpm::DeviceContext::Target target;
    if (!vpm::LookupPsTarget(hps, &target) || !target.surface) return 0;
    vpm::Surface& surface = *target.surface;
    std::lock_guard lock(surface.mutex());
    const PelRect area = vpm::Intersect(target.area, surface.logicalBounds());
    const SurfaceRect rect = ToSurface(*prcl, target.area);
    const PelRect clip = ClipTo(rect, area);
    // Text clipped away entirely still reports the same count as text that was drawn.
    if (clip.empty()) return layout.consumed;

    PelRect touched;
    // The erase goes first because the text is drawn over it, and it covers the whole clipped
    // rectangle, not just the lines.
    if (rgfCmd & DT_ERASERECT) {
        vpm::FillRect(surface, clip, BackRgb(clrBack));
        touched = clip;
    }
    const int strength = (rgfCmd & DT_HALFTONE) ? vpm::text::kHalftoneStrength : vpm::text::kFullStrength;
    touched = vpm::Union(touched, DrawLines(font, surface, layout, rect, clip, ForeRgb(clrFore), strength));
    // One mark covers erase and text together, made while the lock is still held.
    if (!touched.empty()) surface.markDirty(touched);
    return layout.consumed;
}
