// The graphics layer's own objects behind the HBITMAP, memory HDC and HPS
// handles, shared by the Gpi* and Dev* calls and the test API.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/graphics/copy_memo.h"
#include "platform/graphics/device.h"
#include "platform/graphics/handle_table.h"
#include "platform/graphics/surface.h"
#include "platform/graphics/view_transform.h"
#include "platform/gpi.h"

namespace vpm {

// Pels of every bitmap start as the reset background colour.
constexpr uint32_t kBackgroundRgb = 0xFFFFFF;

struct Bitmap {
    std::shared_ptr<Surface> surface;
    int width = 0;  // a bitmap keeps its size for life
    int height = 0;
    USHORT planes = 1;
    USHORT bitCount = 24;
    // The memory context the bitmap is selected into, or null. Guarded by
    // BitmapSelectionMutex().
    const DeviceContext* selectedInto = nullptr;
};

HandleTable<Bitmap>& Bitmaps();
// Serialises selecting, deselecting and deleting bitmaps.
std::mutex& BitmapSelectionMutex();

// A memory device context: its device is the bitmap selected into it.
class MemoryDeviceContext final : public DeviceContext {
public:
    bool isMemory() const override { return true; }

    // The caller of both holds BitmapSelectionMutex().
    HBITMAP selected() const { return selected_; }
    // hbm 0 with a null bitmap deselects.
    void select(HBITMAP hbm, const std::shared_ptr<Bitmap>& bitmap);

    std::atomic<int> associatedSpaces{0};

private:
    HBITMAP selected_ = NULLHANDLE;  // guarded by BitmapSelectionMutex()
};

struct PresentationSpace {
    // Fixed at creation.
    std::shared_ptr<DeviceContext> dc;
    HDC hdc = NULLHANDLE;
    bool micro = false;
    ULONG units = PU_PELS;

    // Drawing state, guarded by mutex.
    std::mutex mutex;
    SIZEL page{0, 0};
    RECTL viewport{0, 0, 0, 0};
    ViewTransform transform;  // default view matrix and page viewport together
    LONG color = CLR_NEUTRAL;
    LONG backColor = CLR_BACKGROUND;
    POINTL current{0, 0};
    // Counts the changes, each made under mutex, to what a pel set through
    // the space depends on (transform and color): a thread that sets pel
    // after pel keeps its own copy of both while the count stays.
    std::atomic<uint64_t> pelStateChanges{0};
    void pelStateChanged() { pelStateChanges.fetch_add(1, std::memory_order_release); }

    // What the test API counts.
    std::atomic<ULONG> blitCount{0};
    std::atomic<ULONG> pelCount{0};
    std::atomic<ULONG> hookAtPel{0};  // the pel count at which hook runs (0: none)
    std::mutex hookMutex;             // guards hook
    std::function<void()> hook;
    // Runs once, on the copying thread with both surfaces locked, where the
    // next copy into this space that may give way first asks whether to.
    std::function<void()> copyBandHook;  // guarded by hookMutex
    // Runs once, on the copying thread with neither surface locked, where
    // the next copy into this space that gave way comes back for them.
    std::function<void()> copyReturnHook;  // guarded by hookMutex

    // The last whole copy into the space's device (blit_give_way.cpp).
    CopyMemo lastCopy;
};

HandleTable<PresentationSpace>& PresentationSpaces();

// The presentation space's device target, with the surface's lock not held.
bool PsTarget(PresentationSpace& ps, DeviceContext::Target* out);

}  // namespace vpm
