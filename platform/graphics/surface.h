// A surface is a block of 0x00RRGGBB pels in memory, rows from the top,
// guarded by its own lock: a bitmap, or the backing store of a host window.
// Both threads of the program may draw into the same surface, so every
// access to its pels happens with the lock held.
//
// The pels start on a page and every row on a 64-byte boundary (the row
// pitch is the width rounded up to 16 pels), so copying whole rows between
// two surfaces never meets the C library's slow case of a target a few
// bytes past its source within a page, wherever the allocator put them.
//
// A new surface, or one filled whole before anyone asked for its rows,
// holds one colour without writing it: its pages stay untouched (a
// full-screen picture is megabytes of them) until a row is asked for. Rows
// are written out from the top down to the one asked for, once, under the
// lock its caller holds; the rows below keep the colour unwritten, and a
// fill of all of them with another colour only changes it. A window's
// first paint so writes its menu bar's rows and leaves the client's fill
// to the present, which fills the display's pels instead of copying them.
// A copy from a surface of one colour may ask for it instead
// (uniformColor) and fill.
//
// Once written, a surface also remembers, while it can, which 64-byte
// pieces of its rows may differ from the colour it was last filled with
// as a whole: single pels set since then mark their piece, any other write
// (everything that takes a row to write through) forgets it all. Filling
// the whole surface with that colour again then touches only the marked
// pieces. A picture erased before every run and drawn with a few thousand
// points is so erased for a few thousand lines instead of all of its
// megabytes, which cost most when the run is on a core whose cache does
// not hold them.
//
// A fill may also wait (fillLater) until its pels are next wanted, by
// anything that reads or writes them, or go unmade when a copy overwrites
// every one of them first: a paint erases the window and then copies the
// picture over it, and without the wait it would write each pel twice.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/graphics/page_aligned.h"
#include "platform/graphics/damage.h"
#include "platform/graphics/pel_rect.h"
#include "platform/graphics/surface_mutex.h"

namespace vpm {

// A surface may show each of its logical pels as scale x scale device
// pels (a window on a high-density screen). Sizes given to it, and the
// rectangles of FillRect and markDirty, are logical; its rows, width(),
// height() and bounds() are the device pels it stores. Bitmaps have scale
// 1, where the two are the same.
class Surface {
public:
    Surface(int width, int height, uint32_t fill, int scale = 1);
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    SurfaceMutex& mutex() { return mutex_; }

    // The accessors below expect the caller to hold mutex().
    int scale() const { return scale_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Pels from the start of one row to the start of the next (>= width).
    // Only the first width() pels of a row are the surface's; the rest are
    // padding that nobody reads.
    size_t pitch() const { return pitch_; }
    // A row to write through: the surface no longer knows which pels still
    // hold the colour of its last fill. Good for row y alone: rows below
    // it may not be written out yet.
    uint32_t* row(int y) {
        if (pendingFill_) fillNow();
        if (y >= writtenRows_) writeOutTo(y + 1);
        tracking_ = false;
        return pels_.get() + static_cast<size_t>(y) * pitch_;
    }
    const uint32_t* row(int y) const {
        if (pendingFill_) fillNow();
        if (y >= writtenRows_) writeOutTo(y + 1);
        return pels_.get() + static_cast<size_t>(y) * pitch_;
    }
    // Every row written out: row y at pels() + y * pitch().
    uint32_t* pels() {
        if (pendingFill_) fillNow();
        if (writtenRows_ < height_) writeOutTo(height_);
        tracking_ = false;
        return pels_.get();
    }
    const uint32_t* pels() const {
        if (pendingFill_) fillNow();
        if (writtenRows_ < height_) writeOutTo(height_);
        return pels_.get();
    }
    // For a reader that can fill as well as copy (the present): the rows
    // written out so far, from the top, and the one colour every row below
    // them holds. Nothing is written out for it.
    struct Rows {
        const uint32_t* pels;  // row y at pels + y * pitch(), for y < written
        int written;
        uint32_t belowRgb;
    };
    Rows rowsAsTheyAre() const {
        if (pendingFill_) fillNow();
        return Rows{pels_.get(), writtenRows_, fillRgb_};
    }
    PelRect bounds() const { return PelRect{0, 0, width_, height_}; }

    // One device pel, its piece remembered.
    void setDevicePel(int x, int y, uint32_t rgb) {
        const size_t at = static_cast<size_t>(y) * pitch_ + static_cast<size_t>(x);
        if (pendingFill_) fillNow();
        if (y >= writtenRows_) writeOutTo(y + 1);
        pels_.get()[at] = rgb;
        if (tracking_) {
            const size_t piece = at / kPiecePels;
            touched_[piece / 64] |= uint64_t{1} << (piece % 64);
        }
    }
    // Every device pel rgb; cheap when the last such fill was rgb too and
    // little has been set since.
    void fillAll(uint32_t rgb);
    // Every device pel of rows y0 to the bottom rgb: rows not yet written
    // out stay so, in the new colour.
    void fillRowsFrom(int y0, uint32_t rgb);

    // A fill of device pels r (clipped to the surface) with rgb that is made
    // only when its pels are next wanted: by whatever reads, writes or
    // fills the surface, or resizes it, first. A copy that is about to
    // write every one of those pels takes the fill away instead
    // (takePendingFillInside), and an erase followed by a copy of a picture
    // over all of it writes the pels once, not twice. A second fill while
    // one is waiting makes the first one, unless it covers it.
    void fillLater(const PelRect& r, uint32_t rgb);
    struct PendingFill {
        PelRect area;  // device pels
        uint32_t rgb = 0;
    };
    // When a fill is waiting and lies inside r (device pels): forgets it and
    // hands it out, for a writer that overwrites all of r and nothing else
    // before; that writer gives back, through fillLater, the part it did not
    // write after all. Otherwise false, and the fill still waits.
    bool takePendingFillInside(const PelRect& r, PendingFill* out);
    // Whether a fill is waiting; for tests.
    bool fillPending() const { return pendingFill_; }

    int logicalWidth() const { return logicalWidth_; }
    int logicalHeight() const { return logicalHeight_; }
    PelRect logicalBounds() const { return PelRect{0, 0, logicalWidth(), logicalHeight()}; }
    PelRect toDevice(const PelRect& logical) const {
        return PelRect{logical.x0 * scale_, logical.y0 * scale_, logical.x1 * scale_, logical.y1 * scale_};
    }

    // New logical size; pels that still fit keep their value, new ones get
    // fill.
    void resize(int width, int height, uint32_t fill);

    // True, with the colour in *rgb, while every pel still has the one
    // colour the surface was made or filled whole with, and no row() has
    // been asked for since (no row is written out).
    bool uniformColor(uint32_t* rgb) const;

    // The host window's damage that drawing marks from now on (null: none).
    void attachDamage(Damage* damage) { damage_ = damage; }
    // Records that pels changed so the host can present them; nothing
    // without damage attached. The rectangle is logical; markDirtyDevice
    // takes device pels.
    void markDirty(const PelRect& r) { markDirtyDevice(toDevice(r)); }
    void markDirtyDevice(const PelRect& r);
    // markDirty of the one logical pel (x, y) inside the surface. Most
    // points of a run land where changes are already recorded: a few
    // comparisons then.
    void markPelDirty(int x, int y) {
        if (damage_ == nullptr) return;
        const int k = scale_;
        const PelRect r{x * k, y * k, (x + 1) * k, (y + 1) * k};
        if (damage_->covers(r)) {
            if (IsUserThread()) damage_->noteUserChange();
            return;
        }
        markDirtyDevice(r);
    }

    // Never the same for two surfaces of the process, even at one address.
    uint64_t id() const { return id_; }


private:
    struct FreePels {
        size_t count = 0;
        void operator()(uint32_t* p) const { PageAlignedAllocator<uint32_t>().deallocate(p, count); }
    };
    using Pels = std::unique_ptr<uint32_t[], FreePels>;
    // Room for pitch * height pels, not yet written.
    static Pels allocatePels(size_t pitch, int height);
    // Writes the colour of the unwritten rows into those above `rows`;
    // from then on their pels are what they hold. Const because reading a
    // row needs it; the caller's hold on mutex() is what keeps two threads
    // from doing it at once.
    void writeOutTo(int rows) const;
    // Makes the waiting fill. Const for the same reason as writeOut.
    void fillNow() const;
    size_t pelCount() const;  // of pels_, padding included

    SurfaceMutex mutex_;
    int scale_;
    // Kept beside the device size: every drawing call clips to them, and a
    // division by the scale for each pel set was a good part of its cost.
    int logicalWidth_;
    int logicalHeight_;
    int width_;
    int height_;
    size_t pitch_;
    Pels pels_;
    // Rows from writtenRows_ down hold fillRgb_ and are not in memory yet.
    // While tracking_, every pel outside the pieces marked in touched_ (a
    // bit per kPiecePels pels of pels_) holds fillRgb_.
    static constexpr size_t kPiecePels = 16;
    mutable bool pendingFill_ = false;
    PendingFill pending_;  // while pendingFill_
    mutable int writtenRows_ = 0;
    mutable bool tracking_ = false;
    uint32_t fillRgb_;
    mutable std::vector<uint64_t> touched_;

    Damage* damage_ = nullptr;  // owned by the host window
    uint64_t id_;
};

// Fills the logical rectangle r (clipped to the surface) with rgb; caller
// holds the lock.
void FillRect(Surface& s, const PelRect& r, uint32_t rgb);
// The same for a rectangle of device pels.
void FillDevicePels(Surface& s, const PelRect& r, uint32_t rgb);
// One logical pel (inside the surface): its scale x scale device pels.
inline void SetPel(Surface& s, int x, int y, uint32_t rgb) {
    const int k = s.scale();
    if (k == 1) {
        s.setDevicePel(x, y, rgb);
        return;
    }
    for (int dy = 0; dy < k; ++dy)
        for (int dx = 0; dx < k; ++dx) s.setDevicePel(x * k + dx, y * k + dy, rgb);
}
// The colour of a logical pel: its top-left device pel.
inline uint32_t PelAt(const Surface& s, int x, int y) { return s.row(y * s.scale())[x * s.scale()]; }

}  // namespace vpm
