/*
 * Paints control windows directly into the pels of a surface. The constructor begins painting and
 * works out the window's corner in the surface and the area it may touch; the drawing methods
 * shift their coordinates by that corner and clip to that area, and the destructor ends painting.
 * Locking and dirty marking happen inside fill, dottedOutline and text, so outline and bevel lock
 * once per edge.
 */
#include "platform/window/controls/control_paint.h"

#include <mutex>

#include "platform/graphics/text.h"

namespace vpm {

// Climbs until the parent is the desktop. The limit of 64 steps ends the walk even if the chain
// never gets there.
HWND TopLevelWindowOf(HWND hwnd) {
    HWND top = hwnd;
    for (int depth = 0; depth < 64; depth++) {
        HWND parent = WinQueryWindow(top, QW_PARENT, FALSE);
        if (parent == HWND_DESKTOP) return top;
        if (parent == NULLHANDLE || parent == HWND_OBJECT) return NULLHANDLE;
        top = parent;
    }
    return NULLHANDLE;
}

ControlPainter::ControlPainter(HWND hwnd) {
    RECTL rcl{};
    WinQueryWindowRect(hwnd, &rcl);
    width_ = static_cast<int>(rcl.xRight);
    height_ = static_cast<int>(rcl.yTop);
    hps_ = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
    // Each early return leaves ready_ false, so drawing does nothing, yet the destructor still
    // ends the painting if hps_ was obtained.
    if (hps_ == NULLHANDLE || !LookupPsTarget(hps_, &target_) || !target_.surface) return;
    // The device area is clipped to the ancestors, so the window's own
    // corner comes from its place in the top-level window.
    HWND top = TopLevelWindowOf(hwnd);
    RECTL topRect{};
    POINTL corner{0, 0};
    if (!top || !WinQueryWindowRect(top, &topRect) || !WinMapWindowPoints(hwnd, top, &corner, 1)) return;
    originX_ = static_cast<int>(corner.x);
    // Window y counts up from the bottom, surface rows down from the top. In a top-level window
    // 200 high, a control 20 high with its bottom at 50 starts at row 200 - 50 - 20 = 130.
    originY_ = static_cast<int>(topRect.yTop - corner.y - height_);
    // Items of a dialog leave the dialog's border alone, even where the
    // template puts them partly over it.
    if (WinQueryWindow(hwnd, QW_PARENT, FALSE) == top && (WinQueryWindowULong(top, QWL_STYLE) & FS_DLGBORDER)) {
        int b = VPM_DIALOG_BORDER_WIDTH;
        target_.area = Intersect(
            target_.area, PelRect{b, b, static_cast<int>(topRect.xRight) - b, static_cast<int>(topRect.yTop) - b});
    }
    ready_ = true;
}

ControlPainter::~ControlPainter() {
    if (hps_ != NULLHANDLE) WinEndPaint(hps_);
}

// The result may be empty and is not yet cut to the surface, so callers intersect it with
// logicalBounds.
PelRect ControlPainter::toSurface(int x0, int y0, int x1, int y1) const {
    PelRect r{originX_ + x0, originY_ + y0, originX_ + x1, originY_ + y1};
    return Intersect(r, target_.area);
}

void ControlPainter::fill(int x0, int y0, int x1, int y1, uint32_t rgb) {
    if (!ready_) return;
    Surface& s = *target_.surface;
    std::lock_guard lock(s.mutex());
    PelRect r = Intersect(toSurface(x0, y0, x1, y1), s.logicalBounds());
    if (r.empty()) return;
    FillRect(s, r, rgb);
    s.markDirty(r);
}

void ControlPainter::outline(int x0, int y0, int x1, int y1, uint32_t rgb) {
    if (x1 <= x0 || y1 <= y0) return;
    fill(x0, y0, x1, y0 + 1, rgb);
    fill(x0, y1 - 1, x1, y1, rgb);
    fill(x0, y0, x0 + 1, y1, rgb);
    fill(x1 - 1, y0, x1, y1, rgb);
}

// Uses the surface without testing ready_ and marks nothing dirty; dottedOutline does both for the
// whole figure.
void ControlPainter::pel(int x, int y, uint32_t rgb) {
    Surface& s = *target_.surface;
    int sx = originX_ + x, sy = originY_ + y;
    const PelRect& a = target_.area;
    if (sx < a.x0 || sx >= a.x1 || sy < a.y0 || sy >= a.y1) return;
    if (sx < 0 || sy < 0 || sx >= s.logicalWidth() || sy >= s.logicalHeight()) return;
    SetPel(s, sx, sy, rgb);
}

void ControlPainter::dottedOutline(int x0, int y0, int x1, int y1, uint32_t rgb) {
    if (!ready_ || x1 <= x0 || y1 <= y0) return;
    Surface& s = *target_.surface;
    std::lock_guard lock(s.mutex());
    for (int x = x0; x < x1; x += 2) {
        pel(x, y0, rgb);
        pel(x, y1 - 1, rgb);
    }
    for (int y = y0; y < y1; y += 2) {
        pel(x0, y, rgb);
        pel(x1 - 1, y, rgb);
    }
    PelRect r = Intersect(toSurface(x0, y0, x1, y1), s.logicalBounds());
    if (!r.empty()) s.markDirty(r);
}

void ControlPainter::bevel(int x0, int y0, int x1, int y1, bool raised) {
    if (x1 <= x0 || y1 <= y0) return;
    uint32_t topLeft = raised ? ui::kLight : ui::kShadow;
    uint32_t bottomRight = raised ? ui::kShadow : ui::kLight;
    fill(x0, y0, x1, y0 + 1, topLeft);
    fill(x0, y0, x0 + 1, y1, topLeft);
    // Order settles the corners: this row is drawn over the left column, so the bottom-left pel
    // takes the bottomRight colour, while the right column starts at y0 + 1 and leaves the
    // top-right pel in topLeft.
    fill(x0, y1 - 1, x1, y1, bottomRight);
    fill(x1 - 1, y0 + 1, x1, y1, bottomRight);
}

void ControlPainter::text(int x, int baseline, std::string_view cp850, uint32_t rgb, int cx0, int cy0, int cx1,
                          int cy1) {
    if (!ready_ || cp850.empty()) return;
    Surface& s = *target_.surface;
    std::lock_guard lock(s.mutex());
    PelRect clip = Intersect(toSurface(cx0, cy0, cx1, cy1), s.logicalBounds());
    if (clip.empty()) return;
    text::DrawText(s, clip, originX_ + x, originY_ + baseline, cp850.data(), static_cast<int>(cp850.size()), rgb);
    // The whole clip is marked, not just the pels the glyphs cover.
    s.markDirty(clip);
}

}  // namespace vpm
