// What a host shows: the pels of its surface and, only while one is open,
// an overlay (a pulldown) over them. A driver copies a frame's changed
// rows straight into its window's pels, composing the overlay in the same
// pass, so no buffer of the window's size exists for composing.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>

#include "platform/base/pel_rect.h"

namespace vpm::display {

struct Frame {
    const uint32_t* pels = nullptr;  // row y at pels + y * pitch, y < filledFrom
    size_t pitch = 0;
    int width = 0, height = 0;
    // Rows from filledFrom down are all fillRgb and not in pels (a surface
    // that has not written them out yet).
    int filledFrom = INT_MAX;
    uint32_t fillRgb = 0;
    // Drawn over the pels at overlayRect (frame coordinates; the overlay's
    // own pel (0, 0) is at its top-left corner). Null: none open.
    const uint32_t* overlay = nullptr;
    size_t overlayPitch = 0;
    PelRect overlayRect;

    PelRect bounds() const { return PelRect{0, 0, width, height}; }
};

// How the copy writes the target: through the caches, or past them for a
// target that goes to another process next (see StreamPels).
enum class FrameStores { Cached, Streamed };

// Copies the area (clipped to the frame) into target, whose row y starts at
// target + y * targetPitch, with the overlay where it lies. Streamed stores
// are finished (ordered) before it returns.
void CopyFrame(const Frame& frame, const PelRect& area, uint32_t* target, size_t targetPitch,
               FrameStores stores = FrameStores::Cached);
// One row's pels x0 .. x1 - 1 (within the frame) into the row `out` (pel x
// goes to out[x]), with the overlay where it lies. Streamed stores are
// left for the caller to finish.
void CopyFrameRow(const Frame& frame, int y, int x0, int x1, uint32_t* out,
                  FrameStores stores = FrameStores::Cached);

}  // namespace vpm::display
