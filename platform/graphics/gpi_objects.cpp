#include "platform/graphics/gpi_objects.h"

namespace vpm {

HandleTable<Bitmap>& Bitmaps() {
    static HandleTable<Bitmap>* table = new HandleTable<Bitmap>(kBitmapTag);
    return *table;
}

std::mutex& BitmapSelectionMutex() {
    static std::mutex* mutex = new std::mutex;
    return *mutex;
}

HandleTable<PresentationSpace>& PresentationSpaces() {
    static HandleTable<PresentationSpace>* table = new HandleTable<PresentationSpace>(kPresentationSpaceTag);
    return *table;
}

bool MemoryDeviceContext::target(Target* out) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!surface_) return false;
    out->surface = surface_;
    out->area = area_;
    return true;
}

HBITMAP MemoryDeviceContext::selected() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return selected_;
}

void MemoryDeviceContext::select(HBITMAP hbm, const std::shared_ptr<Bitmap>& bitmap) {
    std::lock_guard<std::mutex> lock(mutex_);
    selected_ = bitmap ? hbm : NULLHANDLE;
    surface_ = bitmap ? bitmap->surface : nullptr;
    // The whole bitmap is the device.
    area_ = bitmap ? PelRect{0, 0, bitmap->width, bitmap->height} : PelRect{};
}

bool PsTarget(PresentationSpace& ps, DeviceContext::Target* out) { return ps.dc && ps.dc->target(out); }

bool LookupPsTarget(HPS hps, DeviceContext::Target* out) {
    if (out == nullptr) return false;
    std::shared_ptr<PresentationSpace> ps = PresentationSpaces().find(hps);
    return ps && PsTarget(*ps, out);
}

}  // namespace vpm
