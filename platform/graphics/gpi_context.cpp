// Device contexts and presentation spaces.
#include <new>

#include "platform/graphics/gpi_objects.h"

using namespace vpm;

namespace {

bool ValidUnits(ULONG units) { return units == PU_PELS || units == PU_ARBITRARY; }

constexpr ULONG kUnitsMask = 0x00FC;

}  // namespace

// Only memory contexts are opened here; the token, the data and the
// compatible context do not change what a memory context is.
HDC DevOpenDC(HAB, LONG lType, PCSZ, LONG, PDEVOPENDATA, HDC hdcComp) {
    if (lType != OD_MEMORY) return DEV_ERROR;
    if (hdcComp != NULLHANDLE && !LookupDeviceContext(hdcComp)) return DEV_ERROR;
    try {
        return RegisterDeviceContext(std::make_shared<MemoryDeviceContext>());
    } catch (const std::bad_alloc&) {
        return DEV_ERROR;
    }
}

// Closes a memory context that no presentation space uses any more; its
// bitmap is deselected. Window contexts belong to their windows.
LONG DevCloseDC(HDC hdc) {
    std::shared_ptr<DeviceContext> dc = LookupDeviceContext(hdc);
    auto* memory = dynamic_cast<MemoryDeviceContext*>(dc.get());
    if (memory == nullptr) return DEV_ERROR;
    std::lock_guard<std::mutex> lock(BitmapSelectionMutex());
    if (memory->associatedSpaces.load() > 0) return DEV_ERROR;
    if (std::shared_ptr<Bitmap> bm = Bitmaps().find(memory->selected())) bm->selectedInto = nullptr;
    memory->select(NULLHANDLE, nullptr);
    UnregisterDeviceContext(hdc);
    return DEV_OK;
}

HPS GpiCreatePS(HAB, HDC hdc, PSIZEL psizlSize, ULONG flOptions) {
    const ULONG units = flOptions & kUnitsMask;
    if (!ValidUnits(units) || (flOptions & GPIA_ASSOC) == 0) return GPI_ERROR;
    const SIZEL page = psizlSize != nullptr ? *psizlSize : SIZEL{0, 0};
    if (page.cx < 0 || page.cy < 0) return GPI_ERROR;
    std::shared_ptr<DeviceContext> dc = LookupDeviceContext(hdc);
    if (!dc) return GPI_ERROR;
    try {
        auto ps = std::make_shared<PresentationSpace>();
        ps->dc = dc;
        ps->hdc = hdc;
        ps->micro = (flOptions & GPIT_MICRO) != 0;
        ps->units = units;
        ps->page = page;
        auto* memory = dynamic_cast<MemoryDeviceContext*>(dc.get());
        if (memory != nullptr) ++memory->associatedSpaces;
        const HPS hps = PresentationSpaces().add(ps);
        if (hps == NULLHANDLE && memory != nullptr) --memory->associatedSpaces;
        return hps;
    } catch (const std::bad_alloc&) {
        return GPI_ERROR;
    }
}

BOOL GpiDestroyPS(HPS hps) {
    std::shared_ptr<PresentationSpace> ps = PresentationSpaces().remove(hps);
    if (!ps) return FALSE;
    if (auto* memory = dynamic_cast<MemoryDeviceContext*>(ps->dc.get())) --memory->associatedSpaces;
    return TRUE;
}

// The page is shown in the viewport; the viewport's upper-right corner is
// exclusive, so (0, 0, cx, cy) on a cx × cy page is one unit per pel.
BOOL GpiSetPageViewport(HPS hps, PRECTL prclViewport) {
    if (prclViewport == nullptr) return FALSE;
    std::shared_ptr<PresentationSpace> ps = PresentationSpaces().find(hps);
    if (!ps) return FALSE;
    const RECTL vp = *prclViewport;
    if (vp.xRight <= vp.xLeft || vp.yTop <= vp.yBottom) return FALSE;
    std::lock_guard<std::mutex> lock(ps->mutex);
    ps->viewport = vp;
    ps->transform.setPageViewport(ps->page, vp);
    ps->pelStateChanged();
    return TRUE;
}

// The device has one format; it fills the first pair of the array (planes,
// bits per pel) as far as lCount reaches.
BOOL GpiQueryDeviceBitmapFormats(HPS hps, LONG lCount, PLONG alArray) {
    if (alArray == nullptr || lCount <= 0) return FALSE;
    std::shared_ptr<PresentationSpace> ps = PresentationSpaces().find(hps);
    if (!ps) return FALSE;
    LONG planes = 1, bits = 24;
    ps->dc->bitmapFormat(&planes, &bits);
    alArray[0] = planes;
    if (lCount >= 2) alArray[1] = bits;
    return TRUE;
}
