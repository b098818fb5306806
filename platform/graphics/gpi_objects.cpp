/*
 * Builds the process-wide handle tables and selection lock on first use, and resolves an HPS
 * through its device context to a drawing target.
 */
#include "platform/graphics/gpi_objects.h"

namespace vpm {

// Never deleted, so the table stays usable while static destructors run.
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

// A null bitmap deselects whatever hbm says; bitmap->selectedInto is not updated here.
void MemoryDeviceContext::select(HBITMAP hbm, const std::shared_ptr<Bitmap>& bitmap) {
    selected_ = bitmap ? hbm : NULLHANDLE;
    // The whole bitmap is the device.
    if (bitmap)
        setTarget(bitmap->surface, PelRect{0, 0, bitmap->width, bitmap->height});
    else
        clearTarget();
}

bool PsTarget(PresentationSpace& ps, DeviceContext::Target* out) { return ps.dc && ps.dc->target(out); }

// The local shared_ptr keeps the space alive should another thread remove the handle meanwhile.
bool LookupPsTarget(HPS hps, DeviceContext::Target* out) {
    if (out == nullptr) return false;
    std::shared_ptr<PresentationSpace> ps = PresentationSpaces().find(hps);
    return ps && PsTarget(*ps, out);
}

}  // namespace vpm
