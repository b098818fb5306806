// Bitmaps and their selection into memory presentation spaces.
#include <new>

#include "platform/graphics/gpi_objects.h"
#include "platform/graphics/pel_memory.h"

using namespace vpm;

namespace {

// The largest bitmap made, in pels (256 MiB of pels): far beyond any
// screen, and small enough that a wild header cannot exhaust the memory.
constexpr long long kMaxBitmapPels = 64LL * 1024 * 1024;

constexpr ULONG kInitFromData = 0x0004;  // CBM_INIT: not supported

bool ValidBitCount(USHORT bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

}  // namespace

// Pels are kept as 0x00RRGGBB whatever the header's depth; a new bitmap is
// all background colour.
HBITMAP GpiCreateBitmap(HPS hps, PBITMAPINFOHEADER pbmpNew, ULONG flOptions, PBYTE, PBITMAPINFO) {
    if (pbmpNew == nullptr || (flOptions & kInitFromData) != 0) return GPI_ERROR;
    if (!PresentationSpaces().find(hps)) return GPI_ERROR;
    const BITMAPINFOHEADER h = *pbmpNew;
    if (h.cbFix != sizeof(BITMAPINFOHEADER) || h.cx == 0 || h.cy == 0 || h.cPlanes != 1 ||
        !ValidBitCount(h.cBitCount)) {
        return GPI_ERROR;
    }
    if (static_cast<long long>(h.cx) * h.cy > kMaxBitmapPels) return GPI_ERROR;
    // A bitmap of a sensible size that finds no memory ends the program
    // (its caller never looks at the result, and would show nothing).
    try {
        auto bm = std::make_shared<Bitmap>();
        bm->width = h.cx;
        bm->height = h.cy;
        bm->planes = h.cPlanes;
        bm->bitCount = h.cBitCount;
        bm->surface = std::make_shared<Surface>(bm->width, bm->height, kBackgroundRgb);
        return Bitmaps().add(std::move(bm));
    } catch (const std::bad_alloc&) {
        ExitForMissingPels("a bitmap", h.cx, h.cy);
    }
}

// A bitmap can be selected into one memory context at a time.
HBITMAP GpiSetBitmap(HPS hps, HBITMAP hbm) {
    std::shared_ptr<PresentationSpace> ps = PresentationSpaces().find(hps);
    if (!ps) return BMB_ERROR;
    auto* memory = dynamic_cast<MemoryDeviceContext*>(ps->dc.get());
    if (memory == nullptr) return BMB_ERROR;

    std::lock_guard<std::mutex> lock(BitmapSelectionMutex());
    std::shared_ptr<Bitmap> next;
    if (hbm != NULLHANDLE) {
        next = Bitmaps().find(hbm);
        if (!next) return BMB_ERROR;
        if (next->selectedInto != nullptr && next->selectedInto != memory) return BMB_ERROR;
    }
    const HBITMAP previous = memory->selected();
    if (std::shared_ptr<Bitmap> old = Bitmaps().find(previous)) old->selectedInto = nullptr;
    if (next) next->selectedInto = memory;
    memory->select(hbm, next);
    return previous;
}

// A bitmap still selected into a context is not deleted.
BOOL GpiDeleteBitmap(HBITMAP hbm) {
    std::lock_guard<std::mutex> lock(BitmapSelectionMutex());
    std::shared_ptr<Bitmap> bm = Bitmaps().find(hbm);
    if (!bm || bm->selectedInto != nullptr) return FALSE;
    Bitmaps().remove(hbm);
    return TRUE;
}
