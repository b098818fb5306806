// Lines between two device points, both ends included, clipped to a
// rectangle before any pel is visited: the pels drawn are exactly those of
// the unclipped line that fall inside, and a line with ends far outside costs
// no more than one crossing the rectangle.
#pragma once

#include <algorithm>
#include <cstdint>

namespace vpm {

struct LineClip {
    int64_t xMin, yMin, xMax, yMax;  // inclusive
};

// The pels of the line: along its major axis one pel per step; on the minor
// axis the pel nearest the ideal line, halves rounded away from the start.
// Visits them in order from (x0, y0); plot(x, y) gets device coordinates
// inside the clip. Returns the number of pels visited.
template <typename Plot>
int64_t RasterLine(int64_t x0, int64_t y0, int64_t x1, int64_t y1, const LineClip& clip, Plot plot);

namespace line_detail {

using Wide = __int128;

inline Wide FloorDiv(Wide n, Wide d) {  // d > 0
    Wide q = n / d;
    if ((n % d != 0) && (n < 0)) --q;
    return q;
}
inline Wide CeilDiv(Wide n, Wide d) { return -FloorDiv(-n, d); }

// Along a major axis of length `major` (> 0) the minor offset after i steps
// is f(i) = floor((2·i·minor + major) / (2·major)). Narrows [lo, hi] to the
// steps whose offset lies in [fLo, fHi].
inline void NarrowSteps(Wide major, Wide minor, Wide fLo, Wide fHi, Wide* lo, Wide* hi) {
    if (minor == 0) {
        if (fLo > 0 || fHi < 0) *hi = *lo - 1;
        return;
    }
    // f(i) >= fLo  <=>  2·i·minor + major >= 2·major·fLo
    const Wide first = CeilDiv(2 * major * fLo - major, 2 * minor);
    // f(i) <= fHi  <=>  2·i·minor + major < 2·major·(fHi + 1)
    const Wide last = CeilDiv(2 * major * (fHi + 1) - major, 2 * minor) - 1;
    if (first > *lo) *lo = first;
    if (last < *hi) *hi = last;
}

}  // namespace line_detail

template <typename Plot>
int64_t RasterLine(int64_t x0, int64_t y0, int64_t x1, int64_t y1, const LineClip& clip, Plot plot) {
    using line_detail::Wide;
    if (clip.xMin > clip.xMax || clip.yMin > clip.yMax) return 0;
    const bool xMajor = (x1 > x0 ? Wide{x1} - x0 : Wide{x0} - x1) >= (y1 > y0 ? Wide{y1} - y0 : Wide{y0} - y1);
    // Work with the major axis as "a" and the minor one as "b".
    const Wide a0 = xMajor ? x0 : y0, a1 = xMajor ? x1 : y1;
    const Wide b0 = xMajor ? y0 : x0, b1 = xMajor ? y1 : x1;
    const Wide aMin = xMajor ? clip.xMin : clip.yMin, aMax = xMajor ? clip.xMax : clip.yMax;
    const Wide bMin = xMajor ? clip.yMin : clip.xMin, bMax = xMajor ? clip.yMax : clip.xMax;
    const Wide sa = a1 >= a0 ? 1 : -1, sb = b1 >= b0 ? 1 : -1;
    const Wide major = (a1 - a0) * sa, minor = (b1 - b0) * sb;

    if (major == 0) {  // a single pel
        if (a0 < aMin || a0 > aMax || b0 < bMin || b0 > bMax) return 0;
        plot(static_cast<int64_t>(xMajor ? a0 : b0), static_cast<int64_t>(xMajor ? b0 : a0));
        return 1;
    }

    // Steps i in [0, major] where the major coordinate a0 + sa·i is inside.
    Wide lo = 0, hi = major;
    if (sa > 0) {
        lo = std::max(lo, aMin - a0);
        hi = std::min(hi, aMax - a0);
    } else {
        lo = std::max(lo, a0 - aMax);
        hi = std::min(hi, a0 - aMin);
    }
    if (lo > hi) return 0;
    // ...and where the minor coordinate b0 + sb·f(i) is inside.
    if (sb > 0) {
        line_detail::NarrowSteps(major, minor, bMin - b0, bMax - b0, &lo, &hi);
    } else {
        line_detail::NarrowSteps(major, minor, b0 - bMax, b0 - bMin, &lo, &hi);
    }
    if (lo > hi) return 0;

    // Walk from step lo with the error term of the integer line. The walk is
    // at most as long as the clip is wide, so 64 bits hold its state.
    const Wide twoMajor = 2 * major, twoMinor = 2 * minor;
    const Wide numerator = 2 * lo * minor + major;
    Wide f = line_detail::FloorDiv(numerator, twoMajor);
    Wide rest = numerator - f * twoMajor;  // in [0, 2·major)
    int64_t count = 0;
    for (Wide i = lo; i <= hi; ++i) {
        const Wide a = a0 + sa * i, b = b0 + sb * f;
        plot(static_cast<int64_t>(xMajor ? a : b), static_cast<int64_t>(xMajor ? b : a));
        ++count;
        rest += twoMinor;
        if (rest >= twoMajor) {
            rest -= twoMajor;
            ++f;
        }
    }
    return count;
}

}  // namespace vpm
