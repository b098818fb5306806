/*
 * Composes a frame and its overlay into a target buffer. CopyFrame clips the area and walks its
 * rows; CopyFrameRow splits each row into at most three runs, so no pel is drawn twice.
 */
#include "platform/drivers/display/frame.h"

#include <algorithm>

#include "platform/graphics/pel_copy.h"

namespace vpm::display {

void CopyFrameRow(const Frame& frame, int y, int x0, int x1, uint32_t* out, FrameStores stores) {
    const auto copyPels = stores == FrameStores::Streamed ? StreamPels : CopyPels;
    const bool filled = y >= frame.filledFrom;
    const uint32_t* in = filled ? nullptr : frame.pels + static_cast<size_t>(y) * frame.pitch;
    // Pels a to b - 1 of the frame's own row.
    const auto own = [&](int a, int b) {
        if (filled)
            std::fill_n(out + a, b - a, frame.fillRgb);
        else
            copyPels(out + a, in + a, static_cast<size_t>(b - a));
    };
    const PelRect& o = frame.overlayRect;
    // Clamping makes missing parts empty: for pels 10 to 50 and an overlay from 30 to 80, the
    // overlay run is 30 to 50 and the right run is empty.
    const int ox0 = std::clamp(o.x0, x0, x1), ox1 = std::clamp(o.x1, x0, x1);
    if (!frame.overlay || y < o.y0 || y >= o.y1 || ox0 >= ox1) {
        own(x0, x1);
        return;
    }
    // Left of the overlay, the overlay, right of it.
    const uint32_t* above = frame.overlay + static_cast<size_t>(y - o.y0) * frame.overlayPitch;
    own(x0, ox0);
    // Offset from the overlay's true left edge: if it starts at 5 and the row at 10, reading
    // begins at its pel 5.
    copyPels(out + ox0, above + (ox0 - o.x0), static_cast<size_t>(ox1 - ox0));
    own(ox1, x1);
}

void CopyFrame(const Frame& frame, const PelRect& area, uint32_t* target, size_t targetPitch, FrameStores stores) {
    const PelRect r = Intersect(area, frame.bounds());
    for (int y = r.y0; y < r.y1; y++)
        CopyFrameRow(frame, y, r.x0, r.x1, target + static_cast<size_t>(y) * targetPitch, stores);
    if (stores == FrameStores::Streamed) FinishStreamedPels();
}

}  // namespace vpm::display
