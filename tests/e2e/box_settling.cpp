/*
 * Counts equal looks in a row: with kRepeats 6 the seventh settles the box, and a changed, missing
 * or fractional one restarts at 0.
 */
#include "box_settling.h"

namespace {

bool SamePlace(const WindowBox& a, const WindowBox& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

}  // namespace

bool BoxSettling::see(const std::optional<WindowBox>& now) {
    const bool counts = now && wholeLogical(*now);
    same_ = counts && last_ && SamePlace(*now, *last_) ? same_ + 1 : 0;
    last_ = counts ? now : std::nullopt;
    return same_ >= kRepeats;
}
