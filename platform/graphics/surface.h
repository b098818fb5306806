// A surface is a block of 0x00RRGGBB pels, rows from the top, guarded by
// its own lock: a bitmap, or the backing store of a host window. Both
// threads of the program may draw into the same surface, so every access
// to its pels happens with the lock held (checked where checks are
// compiled in, checked.h).
//
// It is made of parts with one job each, all of them kept by the surface:
//   PelStore      the memory, rows on cache lines           pel_store.h
//   KnownColor    pels known to be one colour that memory   known_color.h
//                 does not hold: rows not written out yet,
//                 and a fill that waits
//   PieceMarks    which pieces may differ from the colour   piece_marks.h
//                 of the last whole fill
//   version       moves on with every write
//   ChangeRecord  the version at which each tile of 16      change_record.h
//                 rows by 64 pels last changed, and which
//                 pel each of the last writes set
//   Damage        what changed, for the host window that    damage.h
//                 owns it; a bitmap has none
//
// Every write passes one gate (admit, below, or admitPel for one pel): it
// makes what the write needs (the waiting fill made, the rows down to the
// last one it writes in memory), moves the version on and records where
// the write may change pels at that version; the write then does what its
// kind does to the piece marks (a pel marks its piece, anything that takes
// a row to write through forgets them). No write can skip any of that, and
// a copy that compares versions sees every change, whatever lock its
// writer took, and where it was.
//
// Reads never write a pel, a mark or the version. view() writes nothing at
// all: the rows in memory and the one colour of every row below them, for
// a reader that can fill as well as copy (the present). A reader that wants
// every pel in memory asks readRow() or readPels(), which first put there
// what the pels already are (rows written out, a waiting fill made).
//
// Why the known colour: a new surface, or one filled whole before anyone
// asked for its rows, holds one colour without writing it; rows are written
// out from the top down to the one asked for, and a fill of all the rows
// below with another colour only changes it. A window's first paint so
// writes its menu bar's rows and leaves the client's fill to the present,
// which fills the display's pels instead of copying them; a copy from a
// surface of one colour fills. And a fill may wait (fillLater) until its
// pels are next wanted, or go unmade when a copy overwrites every one of
// them first: a paint erases the window and then copies the picture over
// it, and without the wait it would write each pel twice.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/graphics/change_record.h"
#include "platform/graphics/checked.h"
#include "platform/graphics/damage.h"
#include "platform/graphics/known_color.h"
#include "platform/base/pel_rect.h"
#include "platform/graphics/pel_store.h"
#include "platform/graphics/piece_marks.h"
#include "platform/graphics/surface_mutex.h"

namespace vpm {

// What a reader that can fill as well as copy needs, with nothing written
// for it: the rows in memory from the top, and the one colour of every row
// below them. Good while the surface's lock is held.
struct ReadView {
    const uint32_t* pels = nullptr;  // row y at pels + y * pitch, for y < rowsInMemory
    size_t pitch = 0;
    int width = 0, height = 0;
    int rowsInMemory = 0;
    uint32_t belowRgb = 0;

    const uint32_t* row(int y) const {
        VPM_CHECK(y >= 0 && y < rowsInMemory);
        return pels + static_cast<size_t>(y) * pitch;
    }
    uint32_t pel(int x, int y) const { return y < rowsInMemory ? row(y)[x] : belowRgb; }
};

// A surface may show each of its logical pels as scale x scale device
// pels (a window on a high-density screen). Sizes given to it, and the
// rectangles of FillRect and markDirty, are logical; its rows, width(),
// height() and bounds() are the device pels it stores. Bitmaps have scale
// 1, where the two are the same.
class Surface {
public:
    using PendingFill = vpm::PendingFill;

    // Throws std::bad_alloc when its pels cannot have memory (pel_store.cpp).
    Surface(int width, int height, uint32_t fill, int scale = 1);
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    SurfaceMutex& mutex() { return mutex_; }

    // The sizes. Only the thread that resizes a surface may read them
    // without the lock.
    int scale() const { return scale_; }
    int width() const { return store_.width(); }
    int height() const { return store_.height(); }
    // Pels from the start of one row to the start of the next (>= width).
    size_t pitch() const { return store_.pitch(); }
    PelRect bounds() const { return PelRect{0, 0, width(), height()}; }
    int logicalWidth() const { return logicalWidth_; }
    int logicalHeight() const { return logicalHeight_; }
    PelRect logicalBounds() const { return PelRect{0, 0, logicalWidth(), logicalHeight()}; }
    PelRect toDevice(const PelRect& logical) const {
        return PelRect{logical.x0 * scale_, logical.y0 * scale_, logical.x1 * scale_, logical.y1 * scale_};
    }

    // Never the same for two surfaces of the process, even at one address.
    uint64_t id() const { return id_; }
    // Moves on with every write (a pel set, a fill, a fill laid to wait or
    // taken back, a row handed out to write through, a new size); reading
    // leaves it, and so does making a waiting fill, which changes no pel.
    // One surface at one version has the same pels.
    uint64_t version() const {
        VPM_CHECK(mutex_.heldByThisThread());
        return version_;
    }

    // Everything below expects the caller to hold mutex().

    // Writes, each through the gate.

    // A row to write through: the surface no longer knows which pels still
    // hold the colour of its last fill. Good for row y alone: rows below it
    // may not be written out yet.
    uint32_t* row(int y) {
        VPM_CHECK(y >= 0 && y < height());
        admit(y + 1, PelRect{0, y, width(), y + 1});
        marks_.forget();
        return store_.row(y);
    }
    // Every row to write through: row y at pels() + y * pitch().
    uint32_t* pels() { return pelsToWrite(bounds()); }
    // The same, for a writer that changes device pels inside `area` alone
    // (a copy into part of a window): only its tiles count as changed.
    uint32_t* pelsToWrite(const PelRect& area) {
        admit(height(), area);
        marks_.forget();
        return store_.base();
    }
    // One device pel, its piece marked and its change recorded; the one
    // write a run makes for each of its points, so the gate's common case
    // is a few comparisons and stores here.
    void setDevicePel(int x, int y, uint32_t rgb) {
        const size_t at = store_.index(x, y);
        admitPel(x, y, at);
        store_.base()[at] = rgb;
        marks_.mark(at);
    }
    // Every device pel rgb; cheap when the last such fill was rgb too and
    // little has been set since.
    void fillAll(uint32_t rgb);
    // Every device pel of rows y0 to the bottom rgb: rows not yet written
    // out stay so, in the new colour.
    void fillRowsFrom(int y0, uint32_t rgb);
    // Device pels r (clipped to the surface) rgb.
    void fillDevicePels(const PelRect& r, uint32_t rgb);

    // A fill of device pels r (clipped to the surface) with rgb that is made
    // only when its pels are next wanted: by whatever reads, writes or
    // fills the surface, or resizes it, first. A copy that is about to
    // write every one of those pels takes the fill away instead
    // (takePendingFillInside), and an erase followed by a copy of a picture
    // over all of it writes the pels once, not twice. A second fill while
    // one is waiting makes the first one, unless it covers it.
    void fillLater(const PelRect& r, uint32_t rgb);
    // When a fill is waiting and lies inside r (device pels): forgets it and
    // hands it out, for a writer that overwrites all of r and nothing else
    // before; that writer gives back, through fillLater, the part it did not
    // write after all. Otherwise false, and the fill still waits.
    bool takePendingFillInside(const PelRect& r, PendingFill* out);

    // New logical size; pels that still fit keep their value, new ones get
    // fill.
    void resize(int width, int height, uint32_t fill);

    // Reads.

    // The rows in memory and the colour below them; nothing is written. A
    // fill must not be waiting: makeWaitingFill() first.
    ReadView view() const;
    // Makes a waiting fill, which changes no pel: they already read as its
    // colour.
    void makeWaitingFill();
    // Where the surface changed after each version: pels outside every tile
    // changed after version v are what they were at v.
    const ChangeRecord& changes() const {
        VPM_CHECK(mutex_.heldByThisThread());
        return changes_;
    }
    // Row y, or every row (row y at readPels() + y * pitch()), in memory to
    // read: rows down to there are written out first, and a waiting fill
    // made. Pels, marks and version stay.
    const uint32_t* readRow(int y);
    const uint32_t* readPels();
    // True, with the colour in *rgb, while every pel still has the one
    // colour the surface was made or filled whole with and no row is in
    // memory (a waiting fill made first).
    bool uniformColor(uint32_t* rgb);
    // Whether a fill is waiting; for tests.
    bool fillPending() const {
        VPM_CHECK(mutex_.heldByThisThread());
        return known_.waiting();
    }

    // Damage.

    // The host window's damage that drawing marks from now on (null: none).
    void attachDamage(Damage* damage);
    // Records that pels changed so the host can present them; nothing
    // without damage attached. The rectangle is logical; markDirtyDevice
    // takes device pels.
    void markDirty(const PelRect& r) { markDirtyDevice(toDevice(r)); }
    void markDirtyDevice(const PelRect& r);
    // markDirty of the one logical pel (x, y) inside the surface. Most
    // points of a run land where changes are already recorded: a few
    // comparisons then.
    void markPelDirty(int x, int y) {
        VPM_CHECK(x >= 0 && x < logicalWidth_ && y >= 0 && y < logicalHeight_);
        if (damage_ == nullptr) return;
        const int k = scale_;
        const PelRect r{x * k, y * k, (x + 1) * k, (y + 1) * k};
        if (damage_->covers(r)) {
            if (IsUserThread()) damage_->noteUserChange();
            return;
        }
        markDirtyDevice(r);
    }

private:
    // The gate (see the top of this file): what the write needs, the
    // version moved on, and the device pels it may change (clipped to the
    // surface) recorded as changed at that version.
    void admit(int rows, const PelRect& changed) {
        prepare(rows);
        changes_.mark(changed, ++version_);
    }
    // The same for the one device pel (x, y) at `at` in the store, which is
    // recorded as that pel: mostly a few comparisons and two stores.
    void admitPel(int x, int y, size_t at) {
        if (known_.waiting() || y >= known_.rowsInMemory())
            prepare(y + 1);
        else
            VPM_CHECK(mutex_.heldByThisThread());
        changes_.markPel(x, y, at, ++version_);
    }
    // What a write or a read down to `rows` needs: the waiting fill made and
    // those rows in memory. No pel changes.
    void prepare(int rows) {
        VPM_CHECK(mutex_.heldByThisThread());
        if (known_.waiting()) makeWaitingFill();
        bringIn(rows);
    }
    // Rows from the top down to `rows` into memory; a first one starts the
    // piece marks clean, as every pel then holds the colour.
    void bringIn(int rows) {
        if (known_.writeOut(store_, rows)) marks_.startClean(store_.count());
    }
    // The pel work of the fills, without the gate: also how a waiting fill
    // is made.
    void paint(const PelRect& clipped, uint32_t rgb);
    void paintRowsFrom(int y0, uint32_t rgb);
    void paintAll(uint32_t rgb);
    // Where checks are compiled in: every unmarked pel holds the colour of
    // the last whole fill, as the marks claim before a fill relies on them.
    void checkUnmarkedPels() const;

    SurfaceMutex mutex_;
    int scale_;
    // Kept beside the device size: every drawing call clips to them, and a
    // division by the scale for each pel set was a good part of its cost.
    int logicalWidth_;
    int logicalHeight_;
    PelStore store_;
    KnownColor known_;
    PieceMarks marks_;
    uint64_t version_ = 0;
    ChangeRecord changes_;
    Damage* damage_ = nullptr;  // owned by the host window
    uint64_t id_;
};

// Fills the logical rectangle r (clipped to the surface) with rgb; caller
// holds the lock.
void FillRect(Surface& s, const PelRect& r, uint32_t rgb);
// The same for a rectangle of device pels.
inline void FillDevicePels(Surface& s, const PelRect& r, uint32_t rgb) { s.fillDevicePels(r, rgb); }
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
inline uint32_t PelAt(Surface& s, int x, int y) { return s.readRow(y * s.scale())[x * s.scale()]; }

}  // namespace vpm
