/*
 * Fills in the two stages that ViewTransform::apply runs: the matrix, kept as its six variable
 * elements, and an optional scaling from page to viewport. Each setter replaces its own stage
 * alone, so they may be called in either order.
 */
#include "platform/graphics/view_transform.h"

namespace vpm {

bool ViewTransform::setMatrix(const MATRIXLF& m, long count) {
    if (count < 0 || count > 9) return false;
    const LONG identity[9] = {65536, 0, 0, 0, 65536, 0, 0, 0, 1};
    const LONG given[9] = {m.fxM11, m.fxM12, m.lM13, m.fxM21, m.fxM22, m.lM23, m.lM31, m.lM32, m.lM33};
    LONG e[9];
    // With count 4, M11 to M21 come from m, while M22 stays 65536 and the offsets stay 0.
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
    // Beyond this point the page sizes are positive, as FloorDiv needs; on the early return the
    // old numbers remain but apply does not read them.
    if (!scaled_) return;
    vx0_ = viewport.xLeft;
    vy0_ = viewport.yBottom;
    vw_ = vw;
    vh_ = vh;
    pageW_ = page.cx;
    pageH_ = page.cy;
}

}  // namespace vpm
