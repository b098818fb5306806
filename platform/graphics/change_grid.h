// Where a surface last changed, by tiles of 16 device rows and 64 device
// pels (a quarter of a kilobyte of each row): for every tile the surface's
// version at its last write there. A copy that knows which version of its
// source it copied last time (copy_memo.h) so redoes only the tiles
// written after it: between two copies of a run a few dozen points land,
// in as many tiles out of thousands.
//
// Setting a pel is one store. A fill from some row to the bottom (an erase,
// a whole fill) touches no tile: it is kept as a watermark, "from this band
// down, changed at v", and folded into the tiles only when a later one
// starts further down.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/graphics/checked.h"
#include "platform/graphics/pel_rect.h"

namespace vpm {

class ChangeGrid {
public:
    static constexpr int kBandShift = 4;    // 16 rows
    static constexpr int kColumnShift = 6;  // 64 pels
    static constexpr int kBandRows = 1 << kBandShift;
    static constexpr int kTilePels = 1 << kColumnShift;

    // A grid for width x height device pels, every tile changed at version.
    ChangeGrid(int width, int height, uint64_t version) { reset(width, height, version); }
    void reset(int width, int height, uint64_t version) {
        width_ = std::max(width, 0);
        height_ = std::max(height, 0);
        tileColumns_ = (width_ + kTilePels - 1) >> kColumnShift;
        bands_ = (height_ + kBandRows - 1) >> kBandShift;
        tiles_.assign(static_cast<size_t>(tileColumns_) * static_cast<size_t>(bands_), 0);
        fromBand_ = 0;
        fromVersion_ = version;
    }

    int bands() const { return bands_; }
    int tileColumns() const { return tileColumns_; }

    // Device pel (x, y), inside the surface, changed at version.
    void markPel(int x, int y, uint64_t version) {
        VPM_CHECK(x >= 0 && x < width_ && y >= 0 && y < height_);
        tiles_[static_cast<size_t>(y >> kBandShift) * static_cast<size_t>(tileColumns_) +
               static_cast<size_t>(x >> kColumnShift)] = version;
    }
    // Device pels r (clipped to the surface) changed at version.
    void mark(const PelRect& r, uint64_t version) {
        const PelRect c = Intersect(r, PelRect{0, 0, width_, height_});
        if (c.empty()) return;
        if (c.x0 == 0 && c.x1 == width_ && c.y1 == height_) {
            markFrom(c.y0 >> kBandShift, version);
            return;
        }
        setTiles(c.y0 >> kBandShift, ((c.y1 - 1) >> kBandShift) + 1, c.x0 >> kColumnShift,
                 ((c.x1 - 1) >> kColumnShift) + 1, version);
    }

    // The version at which the tile last changed.
    uint64_t at(int band, int tileColumn) const {
        VPM_CHECK(band >= 0 && band < bands_ && tileColumn >= 0 && tileColumn < tileColumns_);
        const uint64_t v = tiles_[static_cast<size_t>(band) * static_cast<size_t>(tileColumns_) +
                                  static_cast<size_t>(tileColumn)];
        return band >= fromBand_ ? std::max(v, fromVersion_) : v;
    }

private:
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
    int tileColumns_ = 0, bands_ = 0;
    std::vector<uint64_t> tiles_;  // band by band
    int fromBand_ = 0;             // the watermark
    uint64_t fromVersion_ = 0;
};

}  // namespace vpm
