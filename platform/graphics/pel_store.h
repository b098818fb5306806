// The memory of a surface's pels: device rows from the top, the first on a
// page and every row on a 64-byte line (the pitch is the width rounded up
// to 16 pels), so copying whole rows between two surfaces never meets the C
// library's slow case of a target a few bytes past its source within a
// page, wherever the allocator put them. Only the first width() pels of a
// row are the surface's; the rest are padding that nobody reads.
//
// What the memory holds is the surface's business (surface.h): a new
// store's pels are not written, and their pages not touched, until the
// surface writes them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/graphics/checked.h"

namespace vpm {

class PelStore {
public:
    // Room for width x height device pels; throws std::bad_alloc when the
    // memory cannot be had.
    PelStore(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    // Pels from the start of one row to the start of the next (>= width).
    size_t pitch() const { return pitch_; }
    // Pels of the whole block, padding included.
    size_t count() const { return pels_.get_deleter().count; }

    // Row y at base() + y * pitch().
    uint32_t* base() { return pels_.get(); }
    const uint32_t* base() const { return pels_.get(); }
    uint32_t* row(int y) {
        VPM_CHECK(y >= 0 && y < height_);
        return pels_.get() + static_cast<size_t>(y) * pitch_;
    }
    const uint32_t* row(int y) const {
        VPM_CHECK(y >= 0 && y < height_);
        return pels_.get() + static_cast<size_t>(y) * pitch_;
    }
    // Where device pel (x, y) lies from base().
    size_t index(int x, int y) const {
        VPM_CHECK(x >= 0 && x < width_ && y >= 0 && y < height_);
        return static_cast<size_t>(y) * pitch_ + static_cast<size_t>(x);
    }

private:
    struct Free {
        size_t count;
        void operator()(uint32_t* p) const;
    };
    using Pels = std::unique_ptr<uint32_t[], Free>;
    static Pels Allocate(size_t count);

    int width_;
    int height_;
    size_t pitch_;
    Pels pels_;
};

}  // namespace vpm
