// A rectangle of pels in surface coordinates: x to the right, y downward,
// half-open ([x0, x1) x [y0, y1)).
#pragma once

#include <algorithm>

namespace vpm {

struct PelRect {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    int width() const { return x1 - x0; }
    int height() const { return y1 - y0; }
    bool contains(const PelRect& r) const { return r.x0 >= x0 && r.x1 <= x1 && r.y0 >= y0 && r.y1 <= y1; }
    friend bool operator==(const PelRect&, const PelRect&) = default;
};

// Both inline: every pel a run sets clips with them.
inline PelRect Intersect(const PelRect& a, const PelRect& b) {
    const PelRect r{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
    return r.empty() ? PelRect{} : r;
}
// Empty rects are ignored.
inline PelRect Union(const PelRect& a, const PelRect& b) {
    if (a.empty()) return b.empty() ? PelRect{} : b;
    if (b.empty()) return a;
    return PelRect{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

}  // namespace vpm
