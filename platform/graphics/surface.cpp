#include "platform/graphics/surface.h"

#include <algorithm>
#include <atomic>


namespace vpm {

namespace {

std::atomic<uint64_t> nextSurfaceId{1};

// A negative size is taken as no pels at all.
int NonNegative(int v) { return v < 0 ? 0 : v; }

}  // namespace

Surface::Surface(int width, int height, uint32_t fill, int scale)
    : scale_(std::max(scale, 1)),
      logicalWidth_(NonNegative(width)),
      logicalHeight_(NonNegative(height)),
      store_(logicalWidth_ * scale_, logicalHeight_ * scale_),
      known_(fill),
      changes_(store_.width(), store_.height(), store_.pitch(), version_),
      id_(nextSurfaceId.fetch_add(1, std::memory_order_relaxed)) {}

void Surface::makeWaitingFill() {
    VPM_CHECK(mutex_.heldByThisThread());
    if (!known_.waiting()) return;
    const PendingFill fill = known_.stopWaiting();
    paint(fill.area, fill.rgb);
}

void Surface::paint(const PelRect& c, uint32_t rgb) {
    if (c.x0 == 0 && c.x1 == width() && c.y1 == height()) {
        paintRowsFrom(c.y0, rgb);
        return;
    }
    for (int y = c.y0; y < c.y1; ++y) {
        bringIn(y + 1);
        std::fill_n(store_.row(y) + c.x0, c.width(), rgb);
    }
    // After the rows came in, which starts the marks clean.
    marks_.forget();
}

void Surface::paintRowsFrom(int y0, uint32_t rgb) {
    if (y0 <= 0) {
        paintAll(rgb);
        return;
    }
    if (y0 >= height()) return;
    // The rows above keep what they hold: those not yet written out take
    // the old colour now.
    bringIn(y0);
    for (int y = y0; y < known_.rowsInMemory(); ++y) std::fill_n(store_.row(y), width(), rgb);
    // Unmarked pels above y0 may hold the old colour.
    if (rgb != known_.belowRgb()) marks_.forget();
    known_.recolorBelow(rgb);
}

void Surface::paintAll(uint32_t rgb) {
    if (known_.rowsInMemory() == 0) {
        known_.recolorBelow(rgb);
        return;
    }
    uint32_t* const pels = store_.base();
    const auto width = static_cast<size_t>(this->width());
    const size_t pitch = store_.pitch();
    if (marks_.tracking() && known_.belowRgb() == rgb) {
        checkUnmarkedPels();
        // Of a row's last piece only the row's own pels are filled.
        marks_.takeEach([&](size_t at) {
            const size_t column = at % pitch;
            std::fill_n(pels + at, std::min(PieceMarks::kPiecePels, width - column), rgb);
        });
        return;
    }
    // Pels that were handed out stay written: a row pointer taken before
    // must still see what is there. Rows not written out take the colour.
    const auto written = static_cast<size_t>(known_.rowsInMemory());
    if (pitch == width) {
        std::fill_n(pels, written * pitch, rgb);
    } else {
        for (size_t y = 0; y < written; ++y) std::fill_n(pels + y * pitch, width, rgb);
    }
    marks_.startClean(store_.count());
    known_.recolorBelow(rgb);
}

void Surface::checkUnmarkedPels() const {
#if VPM_CHECKS
    const auto width = static_cast<size_t>(this->width());
    const uint32_t rgb = known_.belowRgb();
    for (int y = 0; y < known_.rowsInMemory(); ++y) {
        const uint32_t* row = store_.row(y);
        const size_t first = store_.index(0, y);
        for (size_t x = 0; x < width; ++x)
            VPM_CHECK(row[x] == rgb || marks_.marked(first + x));
    }
#endif
}

void Surface::fillAll(uint32_t rgb) {
    admit(0, bounds());
    paintAll(rgb);
}

void Surface::fillRowsFrom(int y0, uint32_t rgb) {
    if (y0 > 0 && y0 >= height()) return;
    admit(0, PelRect{0, y0, width(), height()});
    paintRowsFrom(y0, rgb);
}

void Surface::fillDevicePels(const PelRect& r, uint32_t rgb) {
    const PelRect c = Intersect(r, bounds());
    if (c.empty()) return;
    admit(0, c);
    paint(c, rgb);
}

void FillRect(Surface& s, const PelRect& r, uint32_t rgb) { s.fillDevicePels(s.toDevice(r), rgb); }

void Surface::fillLater(const PelRect& r, uint32_t rgb) {
    const PelRect c = Intersect(r, bounds());
    if (c.empty()) return;
    VPM_CHECK(mutex_.heldByThisThread());
    // The one waiting, unless the new one covers it, is made first: the
    // two may overlap in any way.
    if (known_.waiting() && !c.contains(known_.waitingFill().area)) makeWaitingFill();
    known_.wait(PendingFill{c, rgb});
    // Its pels read as its colour from now on.
    changes_.mark(c, ++version_);
}

bool Surface::takePendingFillInside(const PelRect& r, PendingFill* out) {
    VPM_CHECK(mutex_.heldByThisThread());
    if (!known_.waiting() || !r.contains(known_.waitingFill().area)) return false;
    *out = known_.stopWaiting();
    // The pels under it read as memory holds them again, until the taker
    // has written them.
    changes_.mark(out->area, ++version_);
    return true;
}

void Surface::resize(int width, int height, uint32_t fill) {
    const int logicalWidth = NonNegative(width), logicalHeight = NonNegative(height);
    width = logicalWidth * scale_;
    height = logicalHeight * scale_;
    if (width == this->width() && height == this->height()) return;
    admit(0, PelRect{});
    PelStore store(width, height);
    // Old and new pels alike of the one colour: nothing to write yet.
    if (known_.rowsInMemory() > 0 || fill != known_.belowRgb()) {
        std::fill_n(store.base(), store.count(), fill);
        const int keepW = std::min(width, this->width());
        const int keepH = std::min(height, this->height());
        for (int y = 0; y < keepH; ++y) {
            uint32_t* to = store.row(y);
            if (y >= known_.rowsInMemory())
                std::fill_n(to, keepW, known_.belowRgb());
            else
                std::copy_n(store_.row(y), keepW, to);
        }
        known_.setAllInMemory(height);
    }
    marks_.forget();
    store_ = std::move(store);
    logicalWidth_ = logicalWidth;
    logicalHeight_ = logicalHeight;
    // Every tile of the new size counts as changed.
    changes_.reset(width, height, store_.pitch(), version_);
    if (damage_ != nullptr) damage_->clipTo(bounds());
}

ReadView Surface::view() const {
    VPM_CHECK(mutex_.heldByThisThread());
    VPM_CHECK(!known_.waiting());
    return ReadView{store_.base(), store_.pitch(), width(), height(), known_.rowsInMemory(), known_.belowRgb()};
}

const uint32_t* Surface::readRow(int y) {
    VPM_CHECK(y >= 0 && y < height());
    prepare(y + 1);
    return store_.row(y);
}

const uint32_t* Surface::readPels() {
    prepare(height());
    return store_.base();
}

bool Surface::uniformColor(uint32_t* rgb) {
    prepare(0);
    if (!known_.uniform()) return false;
    *rgb = known_.belowRgb();
    return true;
}

void Surface::attachDamage(Damage* damage) {
    VPM_CHECK(mutex_.heldByThisThread());
    damage_ = damage;
    // Room for a span of every row, so that marking never allocates.
    if (damage_ != nullptr) damage_->clipTo(bounds());
}

void Surface::markDirtyDevice(const PelRect& r) {
    VPM_CHECK(mutex_.heldByThisThread());
    if (damage_ == nullptr) return;
    const PelRect clipped = Intersect(r, bounds());
    if (!clipped.empty()) damage_->mark(clipped);
}

}  // namespace vpm
