#include "platform/graphics/surface.h"

#include <algorithm>

#include "platform/graphics/pel_memory.h"

namespace vpm {

namespace detail {
constinit thread_local bool userThread = false;
}  // namespace detail

using detail::userThread;

namespace {
std::atomic<uint64_t> nextSurfaceId{1};
}  // namespace

void MarkUserThread(bool serves) { userThread = serves; }

void SurfaceMutex::lock() {
    if (mutex_.try_lock()) return;
    if (!userThread) {
        mutex_.lock();
        return;
    }
    userWaiting_.fetch_add(1, std::memory_order_acq_rel);
    mutex_.lock();
    userWaiting_.fetch_sub(1, std::memory_order_acq_rel);
    userWaiting_.notify_all();
}

void SurfaceMutex::waitWhileUserWaits() const {
    for (int n = userWaiting_.load(std::memory_order_acquire); n != 0; n = userWaiting_.load(std::memory_order_acquire))
        userWaiting_.wait(n, std::memory_order_acquire);
}

namespace {
// A negative size is taken as no pels at all.
int NonNegative(int v) { return v < 0 ? 0 : v; }

// 16 pels are one 64-byte cache line: with the first row on a page, every
// row starts on a line, and two rows of any two surfaces lie a multiple of
// 64 bytes apart.
constexpr size_t kRowAlignPels = 16;
size_t PitchFor(int width) {
    return (static_cast<size_t>(width) + kRowAlignPels - 1) / kRowAlignPels * kRowAlignPels;
}
}  // namespace

Surface::Pels Surface::allocatePels(size_t pitch, int height) {
    const size_t count = pitch * static_cast<size_t>(height);
    return Pels(AllocatePels(count), FreePels{count});
}

Surface::Surface(int width, int height, uint32_t fill, int scale)
    : scale_(std::max(scale, 1)),
      logicalWidth_(NonNegative(width)),
      logicalHeight_(NonNegative(height)),
      width_(logicalWidth_ * scale_),
      height_(logicalHeight_ * scale_),
      pitch_(PitchFor(width_)),
      pels_(allocatePels(pitch_, height_)),
      fillRgb_(fill),
      id_(nextSurfaceId.fetch_add(1, std::memory_order_relaxed)) {}

size_t Surface::pelCount() const { return pels_.get_deleter().count; }

void Surface::writeOutTo(int rows) const {
    const int from = writtenRows_;
    if (rows <= from) return;
    uint32_t* const first = pels_.get() + static_cast<size_t>(from) * pitch_;
    const size_t count = static_cast<size_t>(rows - from) * pitch_;
    MapInForWriting(first, count * sizeof(uint32_t));
    std::fill_n(first, count, fillRgb_);
    writtenRows_ = rows;
    if (from == 0) {
        // Every pel now holds the colour: a later fill of it has nothing to
        // redo. Rows written out later hold it too, unmarked.
        tracking_ = true;
        touched_.assign((pelCount() / kPiecePels + 63) / 64, 0);
    }
}

void Surface::fillNow() const {
    pendingFill_ = false;
    // Only ever made on a surface that is not const itself: the surfaces
    // live on the heap, and a read through a const one must see the fill.
    FillDevicePels(const_cast<Surface&>(*this), pending_.area, pending_.rgb);
}

void Surface::fillLater(const PelRect& r, uint32_t rgb) {
    const PelRect c = Intersect(r, bounds());
    if (c.empty()) return;
    const PelRect both = Union(c, pending_.area);
    const bool covers = both.x0 == c.x0 && both.y0 == c.y0 && both.x1 == c.x1 && both.y1 == c.y1;
    if (pendingFill_ && !covers) fillNow();
    pending_ = PendingFill{c, rgb};
    pendingFill_ = true;
}

bool Surface::takePendingFillInside(const PelRect& r, PendingFill* out) {
    if (!pendingFill_) return false;
    const PelRect a = pending_.area;
    if (a.x0 < r.x0 || a.y0 < r.y0 || a.x1 > r.x1 || a.y1 > r.y1) return false;
    *out = pending_;
    pendingFill_ = false;
    return true;
}

bool Surface::uniformColor(uint32_t* rgb) const {
    if (pendingFill_) fillNow();
    if (writtenRows_ > 0) return false;
    *rgb = fillRgb_;
    return true;
}

void Surface::fillAll(uint32_t rgb) {
    if (pendingFill_) fillNow();
    if (writtenRows_ == 0) {
        fillRgb_ = rgb;
        return;
    }
    uint32_t* const pels = pels_.get();
    const auto width = static_cast<size_t>(width_);
    if (tracking_ && fillRgb_ == rgb) {
        // The pitch is a whole number of pieces, so a piece lies in one
        // row; of a row's last piece only the row's own pels are filled.
        for (size_t w = 0; w < touched_.size(); ++w) {
            for (uint64_t bits = touched_[w]; bits != 0; bits &= bits - 1) {
                const size_t at = (w * 64 + static_cast<size_t>(__builtin_ctzll(bits))) * kPiecePels;
                const size_t column = at % pitch_;
                std::fill_n(pels + at, std::min(kPiecePels, width - column), rgb);
            }
            touched_[w] = 0;
        }
        return;
    }
    // Pels that were handed out stay written: a row pointer taken before
    // must still see what is there. Rows not written out take the colour.
    const auto written = static_cast<size_t>(writtenRows_);
    if (pitch_ == width) {
        std::fill_n(pels, written * pitch_, rgb);
    } else {
        for (size_t y = 0; y < written; ++y) std::fill_n(pels + y * pitch_, width, rgb);
    }
    tracking_ = true;
    fillRgb_ = rgb;
    touched_.assign((pelCount() / kPiecePels + 63) / 64, 0);
}

void Surface::resize(int width, int height, uint32_t fill) {
    const int logicalWidth = NonNegative(width), logicalHeight = NonNegative(height);
    width = logicalWidth * scale_;
    height = logicalHeight * scale_;
    if (width == width_ && height == height_) return;
    if (pendingFill_) fillNow();
    const size_t pitch = PitchFor(width);
    Pels pels = allocatePels(pitch, height);
    // Old and new pels alike of the one colour: nothing to write yet.
    if (writtenRows_ > 0 || fill != fillRgb_) {
        std::fill_n(pels.get(), pels.get_deleter().count, fill);
        const int keepW = std::min(width, width_);
        const int keepH = std::min(height, height_);
        for (int y = 0; y < keepH; ++y) {
            uint32_t* to = pels.get() + static_cast<size_t>(y) * pitch;
            if (y >= writtenRows_)
                std::fill_n(to, keepW, fillRgb_);
            else
                std::copy_n(pels_.get() + static_cast<size_t>(y) * pitch_, keepW, to);
        }
        writtenRows_ = height;
    }
    tracking_ = false;
    pels_ = std::move(pels);
    logicalWidth_ = logicalWidth;
    logicalHeight_ = logicalHeight;
    width_ = width;
    height_ = height;
    pitch_ = pitch;
    dirty_ = Intersect(dirty_, bounds());
}

void Surface::markDirtyDevice(const PelRect& r) {
    const PelRect clipped = Intersect(r, bounds());
    if (clipped.empty()) return;
    const PelRect grown = Union(dirty_, clipped);
    const bool added = grown.x0 != dirty_.x0 || grown.y0 != dirty_.y0 || grown.x1 != dirty_.x1 ||
                       grown.y1 != dirty_.y1;
    dirty_ = grown;
    if (userThread) noteUserChange();
    if (added) dirtyPending_.store(true, std::memory_order_release);
    // Already-pending areas were announced once; the presenter takes them
    // all together.
    if (added && listener_) listener_();
}

bool Surface::takeDirty(PelRect* out) {
    dirtiedByUser_.store(false, std::memory_order_relaxed);
    dirtyPending_.store(false, std::memory_order_relaxed);
    if (dirty_.empty()) return false;
    if (out != nullptr) *out = dirty_;
    dirty_ = PelRect{};
    return true;
}

void Surface::setListener(std::function<void()> listener) { listener_ = std::move(listener); }

void FillRect(Surface& s, const PelRect& r, uint32_t rgb) { FillDevicePels(s, s.toDevice(r), rgb); }

void Surface::fillRowsFrom(int y0, uint32_t rgb) {
    if (y0 <= 0) {
        fillAll(rgb);
        return;
    }
    if (y0 >= height_) return;
    if (pendingFill_) fillNow();
    // The rows above keep what they hold: those not yet written out take
    // the old colour now.
    writeOutTo(y0);
    for (int y = y0; y < writtenRows_; ++y) std::fill_n(pels_.get() + static_cast<size_t>(y) * pitch_, width_, rgb);
    // Unmarked pels above y0 may hold the old colour.
    if (rgb != fillRgb_) tracking_ = false;
    fillRgb_ = rgb;
}

void FillDevicePels(Surface& s, const PelRect& r, uint32_t rgb) {
    const PelRect c = Intersect(r, s.bounds());
    if (c.empty()) return;
    if (c.x0 == 0 && c.x1 == s.width() && c.y1 == s.height()) {
        s.fillRowsFrom(c.y0, rgb);
        return;
    }
    for (int y = c.y0; y < c.y1; ++y) std::fill_n(s.row(y) + c.x0, c.width(), rgb);
}

uint32_t DefaultColorRgb(long index) {
    static constexpr uint32_t kTable[16] = {
        0xFFFFFF,  // 0 background
        0x0000FF,  // 1 blue
        0xFF0000,  // 2 red
        0xFF00FF,  // 3 pink
        0x00FF00,  // 4 green
        0x00FFFF,  // 5 cyan
        0xFFFF00,  // 6 yellow
        0x000000,  // 7 neutral
        0x808080,  // 8 dark gray
        0x000080,  // 9 dark blue
        0x800000,  // 10 dark red
        0x800080,  // 11 dark pink
        0x008000,  // 12 dark green
        0x008080,  // 13 dark cyan
        0x808000,  // 14 brown
        0xCCCCCC,  // 15 pale gray
    };
    switch (index) {
        case -5: return 0x000000;  // false: all bits off
        case -4: return 0xFFFFFF;  // true: all bits on
        case -3: return kTable[7];  // default foreground is neutral
        case -2: return 0xFFFFFF;  // white
        case -1: return 0x000000;  // black
        default: break;
    }
    if (index >= 0 && index < 16) return kTable[index];
    return kTable[7];
}

}  // namespace vpm
