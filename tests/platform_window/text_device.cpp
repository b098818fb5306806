/*
 * Builds a white surface, registers an inset area of it as a device context and opens a
 * presentation space in pels on that, then undoes this in reverse order. The helpers read or reset
 * the surface and its damage under the surface's lock.
 */
#include "text_device.h"

#include <mutex>

#include "tests/support/area_context.h"
void TextDevice::SetUp() {
    surface_ = std::make_shared<vpm::Surface>(kSurfaceW, kSurfaceH, kWhite);
    {
        std::lock_guard lock(surface_->mutex());
        surface_->attachDamage(&damage_);
    }
    hdc_ = vpm::RegisterDeviceContext(std::make_shared<AreaContext>(surface_, kArea));
    ASSERT_NE(hdc_, NULLHANDLE);
    SIZEL size{0, 0};
    hps_ = GpiCreatePS(0, hdc_, &size, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
    ASSERT_NE(hps_, NULLHANDLE);
}

void TextDevice::TearDown() {
    if (hps_ != NULLHANDLE) GpiDestroyPS(hps_);
    if (hdc_ != NULLHANDLE) vpm::UnregisterDeviceContext(hdc_);
    std::lock_guard lock(surface_->mutex());
    // The surface is shared and may outlive the fixture, so it must not keep a pointer to damage_.
    surface_->attachDamage(nullptr);
}

uint32_t TextDevice::DevicePel(int x, int y) const {
    std::lock_guard lock(surface_->mutex());
    // Rows count from the top: device (0, 0) is row 70, column 9.
    return surface_->row(kArea.y1 - 1 - y)[kArea.x0 + x];
}

std::vector<uint32_t> TextDevice::SurfacePels() const {
    std::lock_guard lock(surface_->mutex());
    std::vector<uint32_t> out;
    for (int y = 0; y < surface_->height(); ++y)
        out.insert(out.end(), surface_->row(y), surface_->row(y) + surface_->width());
    return out;
}

vpm::PelRect TextDevice::TakeDirty() {
    std::lock_guard lock(surface_->mutex());
    vpm::PelRect r;
    if (!damage_.take(&r)) return vpm::PelRect{};
    return r;
}

void TextDevice::Clear() {
    std::lock_guard lock(surface_->mutex());
    vpm::FillRect(*surface_, surface_->bounds(), kWhite);
    // Taken after the fill, so the fill itself isn't reported as a change.
    damage_.take(nullptr);
}
