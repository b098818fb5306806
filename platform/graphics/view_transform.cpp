#include "platform/graphics/view_transform.h"

#include <algorithm>

namespace vpm {
namespace {

using Wide = __int128;

// Floor division for a positive divisor.
Wide FloorDiv(Wide n, Wide d) {
    Wide q = n / d;
    if ((n % d != 0) && (n < 0)) --q;
    return q;
}

int64_t Pin(Wide v) {
    return static_cast<int64_t>(std::clamp<Wide>(v, -kDeviceCoordinateLimit, kDeviceCoordinateLimit));
}

}  // namespace

bool ViewTransform::setMatrix(const MATRIXLF& m, long count) {
    if (count < 0 || count > 9) return false;
    const LONG identity[9] = {65536, 0, 0, 0, 65536, 0, 0, 0, 1};
    const LONG given[9] = {m.fxM11, m.fxM12, m.lM13, m.fxM21, m.fxM22, m.lM23, m.lM31, m.lM32, m.lM33};
    LONG e[9];
    for (int i = 0; i < 9; ++i) e[i] = i < count ? given[i] : identity[i];
    if (e[2] != 0 || e[5] != 0 || e[8] != 1) return false;
    m11_ = e[0];
    m12_ = e[1];
    m21_ = e[3];
    m22_ = e[4];
    m31_ = e[6];
    m32_ = e[7];
    return true;
}

MATRIXLF ViewTransform::matrix() const {
    MATRIXLF m{};
    m.fxM11 = static_cast<FIXED>(m11_);
    m.fxM12 = static_cast<FIXED>(m12_);
    m.fxM21 = static_cast<FIXED>(m21_);
    m.fxM22 = static_cast<FIXED>(m22_);
    m.lM31 = static_cast<LONG>(m31_);
    m.lM32 = static_cast<LONG>(m32_);
    m.lM33 = 1;
    return m;
}

void ViewTransform::setPageViewport(const SIZEL& page, const RECTL& viewport) {
    const int64_t vw = int64_t{viewport.xRight} - viewport.xLeft;
    const int64_t vh = int64_t{viewport.yTop} - viewport.yBottom;
    const bool identity = page.cx <= 0 || page.cy <= 0 || vw <= 0 || vh <= 0 ||
                          (viewport.xLeft == 0 && viewport.yBottom == 0 && vw == page.cx && vh == page.cy);
    scaled_ = !identity;
    if (!scaled_) return;
    vx0_ = viewport.xLeft;
    vy0_ = viewport.yBottom;
    vw_ = vw;
    vh_ = vh;
    pageW_ = page.cx;
    pageH_ = page.cy;
}

DevicePoint ViewTransform::apply(LONG x, LONG y) const {
    const Wide half = 32768;
    // >> of a negative 128-bit value is an arithmetic shift: a floor.
    Wide px = ((Wide{x} * m11_ + Wide{y} * m21_ + half) >> 16) + m31_;
    Wide py = ((Wide{x} * m12_ + Wide{y} * m22_ + half) >> 16) + m32_;
    if (scaled_) {
        px = vx0_ + FloorDiv(px * vw_, pageW_);
        py = vy0_ + FloorDiv(py * vh_, pageH_);
    }
    return DevicePoint{Pin(px), Pin(py)};
}

}  // namespace vpm
