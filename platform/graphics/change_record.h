// Where a surface last changed, kept at its write gate (surface.h) for the
// copies made from it: a copy that knows which version of its source it
// copied last time (copy_memo.h) redoes only what changed after it.
//
//  - Tiles of 16 device rows by 64 device pels (a quarter of a kilobyte of
//    each row), each with the surface's version at its last write there.
//    A fill from some row to the bottom (an erase, a whole fill) touches
//    no tile: it is kept as a watermark, "from this band down, changed at
//    v", and folded into the tiles only when a later one starts further
//    down.
//  - The last kRecentWrites writes, one slot each by version: which device
//    pel each one set, or that it was another kind of write. Between two
//    copies of a run a few dozen points land; the copy then redoes the
//    target pels that show those very pels, not their tiles.
//
// Setting a pel is two stores, its tile's version and its slot.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/graphics/checked.h"
#include "platform/base/pel_rect.h"

namespace vpm {

class ChangeRecord {
public:
    static constexpr int kBandShift = 4;    // 16 rows
    static constexpr int kColumnShift = 6;  // 64 pels
    static constexpr int kBandRows = 1 << kBandShift;
    static constexpr int kTilePels = 1 << kColumnShift;
    static constexpr size_t kRecentWrites = 2048;

    // A record for width x height device pels in rows of `pitch` pels,
    // every tile changed at version.
    ChangeRecord(int width, int height, size_t pitch, uint64_t version) : recent_(kRecentWrites) {
        reset(width, height, pitch, version);
    }
    void reset(int width, int height, size_t pitch, uint64_t version) {
        width_ = std::max(width, 0);
        height_ = std::max(height, 0);
        pitch_ = pitch;
        tileColumns_ = (width_ + kTilePels - 1) >> kColumnShift;
        bands_ = (height_ + kBandRows - 1) >> kBandShift;
        tiles_.assign(static_cast<size_t>(tileColumns_) * static_cast<size_t>(bands_), 0);
        // Where a pel lies must fit the low half of its slot.
        pelsFit_ = static_cast<uint64_t>(height_) * pitch_ < kNoPel;
        fromBand_ = 0;
        fromVersion_ = version;
        std::fill(recent_.begin(), recent_.end(), kNotAPel);
    }

    int bands() const { return bands_; }
    int tileColumns() const { return tileColumns_; }

    // Device pel (x, y), inside the surface, set at version; `at` is where
    // it lies from the start of the pels (y * pitch + x).
    void markPel(int x, int y, size_t at, uint64_t version) {
        VPM_CHECK(x >= 0 && x < width_ && y >= 0 && y < height_ && at == static_cast<size_t>(y) * pitch_ + x);
        tiles_[static_cast<size_t>(y >> kBandShift) * static_cast<size_t>(tileColumns_) +
               static_cast<size_t>(x >> kColumnShift)] = version;
        recent_[version % kRecentWrites] = version << 32 | (pelsFit_ ? at : kNoPel);
    }
    // Device pels r (clipped to the surface) changed at version, by any
    // other write; r may be empty.
    void mark(const PelRect& r, uint64_t version) {
        recent_[version % kRecentWrites] = version << 32 | kNoPel;
        const PelRect c = Intersect(r, PelRect{0, 0, width_, height_});
        if (c.empty()) return;
        if (c.x0 == 0 && c.x1 == width_ && c.y1 == height_) {
            markFrom(c.y0 >> kBandShift, version);
            return;
        }
        setTiles(c.y0 >> kBandShift, ((c.y1 - 1) >> kBandShift) + 1, c.x0 >> kColumnShift,
                 ((c.x1 - 1) >> kColumnShift) + 1, version);
    }

    // The version at which each tile of a band last changed, tile column
    // by tile column, none older than `floor`: the band's watermark.
    const uint64_t* band(int b, uint64_t* floor) const {
        VPM_CHECK(b >= 0 && b < bands_);
        *floor = b >= fromBand_ ? fromVersion_ : 0;
        return tiles_.data() + static_cast<size_t>(b) * static_cast<size_t>(tileColumns_);
    }
    // The version at which the tile last changed.
    uint64_t at(int b, int tileColumn) const {
        VPM_CHECK(tileColumn >= 0 && tileColumn < tileColumns_);
        uint64_t floor = 0;
        return std::max(band(b, &floor)[tileColumn], floor);
    }

    // When every write after version `since` up to `now` set one pel (at
    // most kRecentWrites of them): puts where each lies from the start of
    // the surface's pels (row * pitch + column, in the order they were set)
    // into *pels and returns true. Otherwise false.
    bool pelsSince(uint64_t since, uint64_t now, std::vector<size_t>* pels) const {
        pels->clear();
        if (now < since || now - since > kRecentWrites) return false;
        for (uint64_t v = since + 1; v <= now; ++v) {
            const uint64_t slot = recent_[v % kRecentWrites];
            const uint64_t at = slot & kNoPel;
            if (slot >> 32 != (v & 0xFFFFFFFFu) || at >= static_cast<uint64_t>(height_) * pitch_) return false;
            pels->push_back(static_cast<size_t>(at));
        }
        return true;
    }

private:
    // A slot's low half: where the pel lies, or this for another write.
    static constexpr uint64_t kNoPel = 0xFFFFFFFFu;
    static constexpr uint64_t kNotAPel = ~uint64_t{0};  // a slot no write of a live version has

    // Every band from `band` down changed at version (later than any mark).
    void markFrom(int band, uint64_t version) {
        // The bands between the old watermark and the new one keep the old
        // one's version in their tiles.
        if (band > fromBand_) setTiles(fromBand_, std::min(band, bands_), 0, tileColumns_, fromVersion_, true);
        fromBand_ = band;
        fromVersion_ = version;
    }
    void setTiles(int band0, int band1, int col0, int col1, uint64_t version, bool keepLater = false) {
        for (int b = band0; b < band1; ++b) {
            uint64_t* row = tiles_.data() + static_cast<size_t>(b) * static_cast<size_t>(tileColumns_);
            for (int c = col0; c < col1; ++c) row[c] = keepLater ? std::max(row[c], version) : version;
        }
    }

    int width_ = 0, height_ = 0;
    size_t pitch_ = 0;
    bool pelsFit_ = true;
    int tileColumns_ = 0, bands_ = 0;
    std::vector<uint64_t> tiles_;  // band by band
    int fromBand_ = 0;             // the watermark
    uint64_t fromVersion_ = 0;
    // Slot v % kRecentWrites: the low 32 bits of version v and where its
    // pel lies, or kNoPel.
    std::vector<uint64_t> recent_;
};

}  // namespace vpm
