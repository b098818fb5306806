/*
 * Backs the graphics test API: device contexts on in-memory surfaces, pel access, and the
 * counters, hooks and colour kept in presentation spaces. The readers for bitmaps, presentation
 * spaces and device contexts turn their handle into a Target, a surface plus the area of it that
 * is the device, and then share ReadPel or ReadPels. Those hold the surface's lock and map upward
 * device coordinates to stored rows through DeviceArea. A failed look-up travels along as found ==
 * false and ends as TEST_NO_PEL or FALSE.
 */
#include "platform/testapi/graphics.h"

#include <mutex>

#include "platform/graphics/device_area.h"
#include "platform/graphics/gpi_objects.h"
#include "platform/graphics/pel_memory.h"

using namespace vpm;

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

// A window context without a window: the whole of its own surface, which
// keeps its damage as a host window's does.
class SurfaceDeviceContext final : public DeviceContext {
public:
    SurfaceDeviceContext(int cx, int cy) : surface_(std::make_shared<Surface>(cx, cy, kWhite)) {
        {
            // The inner block lets go of the surface's lock before setTarget, so setTarget is not
            // called with that lock held.
            std::lock_guard surfaceLock(surface_->mutex());
            surface_->attachDamage(&damage_);
        }
        setTarget(surface_, PelRect{0, 0, cx, cy});
    }
    ~SurfaceDeviceContext() override {
        // A thread that drew through the context may hold the surface on.
        std::lock_guard surfaceLock(surface_->mutex());
        // damage_ dies with this object while the surface may live on through another shared_ptr;
        // without the detach, later drawing would record into a dead member.
        surface_->attachDamage(nullptr);
    }

    void resize(int cx, int cy) {
        {
            std::lock_guard surfaceLock(surface_->mutex());
            surface_->resize(cx, cy, kWhite);
        }
        // The area is handed over apart from the surface, so it has to be renewed: after going
        // from 100 x 50 to 80 x 40 the old target would still describe 100 x 50.
        setTarget(surface_, PelRect{0, 0, cx, cy});
    }

private:
    // Resizing changes this one surface in place, so a thread that holds it goes on drawing into
    // the context's current surface.
    const std::shared_ptr<Surface> surface_;
    Damage damage_;
};

// The lock spans the bounds check and the read, so a resize cannot come between them. Off the
// device it returns false and leaves *out alone.
bool ReadTargetPel(const DeviceContext::Target& t, LONG x, LONG y, ULONG* out) {
    std::lock_guard lock(t.surface->mutex());
    const DeviceArea device(t.area, *t.surface);
    if (!device.contains(x, y)) return false;
    *out = PelAt(*t.surface, device.column(x), device.row(y));
    return true;
}

// found has to be tested first: after a failed look-up t may have no surface to lock.
ULONG ReadPel(bool found, const DeviceContext::Target& t, LONG x, LONG y) {
    ULONG pel = TEST_NO_PEL;
    if (found && ReadTargetPel(t, x, y, &pel)) return pel;
    return TEST_NO_PEL;
}

// The device's whole area; pels off the surface (a window partly outside
// its host) read as TEST_NO_PEL.
BOOL ReadPels(bool found, const DeviceContext::Target& t, TESTPELS* out) {
    // On failure *out keeps its old contents.
    if (!found || out == nullptr) return FALSE;
    std::lock_guard lock(t.surface->mutex());
    const DeviceArea device(t.area, *t.surface);
    out->cx = t.area.width();
    out->cy = t.area.height();
    // Pels that the loop skips keep this value. The casts come before the multiplication, so the
    // product is formed in size_t. A 3 x 2 area gets 6 entries, with pel (1, 1) at index 1 * 3 + 1
    // = 4.
    out->pels.assign(static_cast<size_t>(out->cx) * static_cast<size_t>(out->cy), TEST_NO_PEL);
    for (LONG y = 0; y < out->cy; ++y)
        for (LONG x = 0; x < out->cx; ++x)
            if (device.contains(x, y))
                out->pels[static_cast<size_t>(y) * out->cx + x] = PelAt(*t.surface, device.column(x), device.row(y));
    return TRUE;
}

bool BitmapTarget(HBITMAP hbm, DeviceContext::Target* t) {
    std::shared_ptr<Bitmap> bm = Bitmaps().find(hbm);
    if (!bm) return false;
    // Sharing the surface keeps it alive for the reader even if the bitmap is deleted meanwhile.
    t->surface = bm->surface;
    t->area = PelRect{0, 0, bm->width, bm->height};
    return true;
}

bool DcTarget(HDC hdc, DeviceContext::Target* t) {
    std::shared_ptr<DeviceContext> dc = LookupDeviceContext(hdc);
    return dc && dc->target(t);
}

}  // namespace

HDC TestCreateSurfaceDC(LONG cx, LONG cy) {
    if (cx < 0 || cy < 0) return NULLHANDLE;
    return RegisterDeviceContext(std::make_shared<SurfaceDeviceContext>(cx, cy));
}

BOOL TestResizeSurfaceDC(HDC hdc, LONG cx, LONG cy) {
    if (cx < 0 || cy < 0) return FALSE;
    std::shared_ptr<DeviceContext> dc = LookupDeviceContext(hdc);
    // The cast gives null for an unknown handle as well as for a context of another kind, so one
    // check refuses both.
    auto* surfaceDc = dynamic_cast<SurfaceDeviceContext*>(dc.get());
    if (surfaceDc == nullptr) return FALSE;
    surfaceDc->resize(cx, cy);
    return TRUE;
}

BOOL TestDestroySurfaceDC(HDC hdc) {
    std::shared_ptr<DeviceContext> dc = LookupDeviceContext(hdc);
    // Contexts not made by TestCreateSurfaceDC are refused. dc keeps the object alive until this
    // function returns, past its removal from the table.
    if (dynamic_cast<SurfaceDeviceContext*>(dc.get()) == nullptr) return FALSE;
    UnregisterDeviceContext(hdc);
    return TRUE;
}

ULONG TestReadBitmapPel(HBITMAP hbm, LONG x, LONG y) {
    DeviceContext::Target t;
    const bool found = BitmapTarget(hbm, &t);
    return ReadPel(found, t, x, y);
}

ULONG TestReadPsPel(HPS hps, LONG x, LONG y) {
    DeviceContext::Target t;
    const bool found = LookupPsTarget(hps, &t);
    return ReadPel(found, t, x, y);
}

ULONG TestReadDcPel(HDC hdc, LONG x, LONG y) {
    DeviceContext::Target t;
    const bool found = DcTarget(hdc, &t);
    return ReadPel(found, t, x, y);
}

BOOL TestReadBitmapPels(HBITMAP hbm, TESTPELS* out) {
    DeviceContext::Target t;
    const bool found = BitmapTarget(hbm, &t);
    return ReadPels(found, t, out);
}

BOOL TestReadPsPels(HPS hps, TESTPELS* out) {
    DeviceContext::Target t;
    const bool found = LookupPsTarget(hps, &t);
    return ReadPels(found, t, out);
}

BOOL TestReadDcPels(HDC hdc, TESTPELS* out) {
    DeviceContext::Target t;
    const bool found = DcTarget(hdc, &t);
    return ReadPels(found, t, out);
}

VOID TestFailPelAllocation(ULONG ulSkipped) { vpm::FailPelAllocation(static_cast<int>(ulSkipped)); }

BOOL TestWriteBitmapPels(HBITMAP hbm, const TESTPELS& pels) {
    std::shared_ptr<Bitmap> bm = Bitmaps().find(hbm);
    // The vector's length is checked as well because the fields of TESTPELS can disagree: a 4 x 3
    // picture needs exactly 12 entries, or the loop would read past the end.
    if (!bm || pels.cx != bm->width || pels.cy != bm->height ||
        pels.pels.size() != static_cast<size_t>(pels.cx) * static_cast<size_t>(pels.cy)) {
        return FALSE;
    }
    Surface& s = *bm->surface;
    std::lock_guard lock(s.mutex());
    for (LONG y = 0; y < pels.cy; ++y) {
        // Stored rows run downward: in a bitmap 3 high, y = 0 goes to row 2.
        uint32_t* row = s.row(bm->height - 1 - y);
        // The mask keeps the 24 colour bits, so an entry of TEST_NO_PEL is written as white.
        for (LONG x = 0; x < pels.cx; ++x) row[x] = pels.pels[static_cast<size_t>(y) * pels.cx + x] & 0xFFFFFFu;
    }
    // Writing through row pointers bypasses the drawing calls, so the change is marked here, while
    // the lock is still held.
    s.markDirtyDevice(s.bounds());
    return TRUE;
}

HBITMAP TestSelectedBitmap(HPS hps) {
    std::shared_ptr<PresentationSpace> ps = PresentationSpaces().find(hps);
    if (!ps) return NULLHANDLE;
    auto* memory = dynamic_cast<MemoryDeviceContext*>(ps->dc.get());
    if (memory == nullptr) return NULLHANDLE;
    std::lock_guard<std::mutex> lock(BitmapSelectionMutex());
    return memory->selected();
}

// An unknown handle gives 0, the same as a space that has had no transfers.
ULONG TestBlitCount(HPS hps) {
    std::shared_ptr<PresentationSpace> ps = PresentationSpaces().find(hps);
    return ps ? ps->blitCount.load() : 0;
}

VOID TestResetBlitCount(HPS hps) {
    if (std::shared_ptr<PresentationSpace> ps = PresentationSpaces().find(hps)) ps->blitCount.store(0);
}

ULONG TestSetPelCount(HPS hps) {
    std::shared_ptr<PresentationSpace> ps = PresentationSpaces().find(hps);
    return ps ? ps->pelCount.load() : 0;
}

BOOL TestOnSetPel(HPS hps, ULONG ulNth, std::function<void()> callback) {
    std::shared_ptr<PresentationSpace> ps = PresentationSpaces().find(hps);
    if (!ps || ulNth == 0) return FALSE;
    std::lock_guard<std::mutex> lock(ps->hookMutex);
    ps->hook = std::move(callback);
    // The trigger is an absolute count: with 10 pels set so far and ulNth 1 it becomes 11. It is
    // stored after the callback it belongs to.
    ps->hookAtPel.store(ps->pelCount.load() + ulNth);
    return TRUE;
}

BOOL TestOnCopyBand(HPS hps, std::function<void()> callback) {
    std::shared_ptr<PresentationSpace> ps = PresentationSpaces().find(hps);
    if (!ps) return FALSE;
    std::lock_guard<std::mutex> lock(ps->hookMutex);
    ps->copyBandHook = std::move(callback);
    return TRUE;
}

BOOL TestOnCopyReturn(HPS hps, std::function<void()> callback) {
    std::shared_ptr<PresentationSpace> ps = PresentationSpaces().find(hps);
    if (!ps) return FALSE;
    std::lock_guard<std::mutex> lock(ps->hookMutex);
    ps->copyReturnHook = std::move(callback);
    return TRUE;
}

LONG TestQueryColor(HPS hps) {
    std::shared_ptr<PresentationSpace> ps = PresentationSpaces().find(hps);
    // This result cannot be told from a known space that draws with CLR_DEFAULT.
    if (!ps) return CLR_DEFAULT;
    std::lock_guard<std::mutex> lock(ps->mutex);
    return ps->color;
}
