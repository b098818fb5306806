// World coordinates to device pels: the default view matrix, then the page
// viewport. Every sum and product is exact (in 128-bit integers where 64
// bits might not hold it), so any 32-bit world point and any matrix give a
// defined device point.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace vpm {

struct DevicePoint {
    int64_t x;
    int64_t y;
};

// Device coordinates further out than this are pinned to it. Only a page
// viewport that magnifies enormously gets there; such points lie far off
// any device either way.
constexpr int64_t kDeviceCoordinateLimit = int64_t{1} << 60;

class ViewTransform {
public:
    // The identity: one world unit is one device pel.
    ViewTransform() = default;

    // Takes the first count elements of m (the rest keep their identity
    // value). False, and nothing changed, unless the last column is
    // (0, 0, 1): the platform has no perspective.
    bool setMatrix(const MATRIXLF& m, long count);
    MATRIXLF matrix() const;

    // The page (cx × cy units, from (0, 0)) is shown in the device rectangle
    // viewport (lower-left inclusive, upper-right exclusive). A zero page
    // size, or a viewport of the page's own size at the origin, is the
    // identity.
    void setPageViewport(const SIZEL& page, const RECTL& viewport);

    // Device (X', Y') of world (X, Y):
    //   X' = floor((X·fxM11 + Y·fxM21 + 32768) / 65536) + lM31
    //   Y' = floor((X·fxM12 + Y·fxM22 + 32768) / 65536) + lM32
    // (the 16.16 products rounded to nearest, halves upward), then through
    // the page viewport: vx0 + floor(X'·vw / cx) and likewise for Y'.
    // Here, where a caller plotting point after point can have it inline.
    DevicePoint apply(LONG x, LONG y) const {
        using Wide = __int128;
        // Each product of two 32-bit numbers fits 64 bits; their sum may not.
        const Wide half = 32768;
        // >> of a negative 128-bit value is an arithmetic shift: a floor.
        Wide px = ((Wide{int64_t{x} * m11_} + int64_t{y} * m21_ + half) >> 16) + m31_;
        Wide py = ((Wide{int64_t{x} * m12_} + int64_t{y} * m22_ + half) >> 16) + m32_;
        if (scaled_) {
            px = vx0_ + FloorDiv(px * vw_, pageW_);
            py = vy0_ + FloorDiv(py * vh_, pageH_);
        }
        return DevicePoint{Pin(px), Pin(py)};
    }

private:
    // Floor division for a positive divisor.
    static __int128 FloorDiv(__int128 n, __int128 d) {
        __int128 q = n / d;
        if ((n % d != 0) && (n < 0)) --q;
        return q;
    }
    static int64_t Pin(__int128 v) {
        return v < -kDeviceCoordinateLimit ? -kDeviceCoordinateLimit
               : v > kDeviceCoordinateLimit ? kDeviceCoordinateLimit
                                            : static_cast<int64_t>(v);
    }

    // The matrix's elements as given: 32 bits each.
    LONG m11_ = 65536, m12_ = 0, m21_ = 0, m22_ = 65536, m31_ = 0, m32_ = 0;
    bool scaled_ = false;
    int64_t vx0_ = 0, vy0_ = 0, vw_ = 1, vh_ = 1, pageW_ = 1, pageH_ = 1;
};

}  // namespace vpm
