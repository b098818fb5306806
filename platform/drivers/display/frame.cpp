#include "platform/drivers/display/frame.h"

#include <algorithm>

#include "platform/graphics/pel_copy.h"

namespace vpm::display {

void CopyFrameRow(const Frame& frame, int y, int x0, int x1, uint32_t* out, FrameStores stores) {
    const auto copy = stores == FrameStores::Streamed ? StreamPels : CopyPels;
    const uint32_t* in = frame.pels + static_cast<size_t>(y) * frame.pitch;
    const PelRect& o = frame.overlayRect;
    const int ox0 = std::clamp(o.x0, x0, x1), ox1 = std::clamp(o.x1, x0, x1);
    if (!frame.overlay || y < o.y0 || y >= o.y1 || ox0 >= ox1) {
        copy(out + x0, in + x0, static_cast<size_t>(x1 - x0));
        return;
    }
    // Left of the overlay, the overlay, right of it.
    const uint32_t* above = frame.overlay + static_cast<size_t>(y - o.y0) * frame.overlayPitch;
    copy(out + x0, in + x0, static_cast<size_t>(ox0 - x0));
    copy(out + ox0, above + (ox0 - o.x0), static_cast<size_t>(ox1 - ox0));
    copy(out + ox1, in + ox1, static_cast<size_t>(x1 - ox1));
}

void CopyFrame(const Frame& frame, const PelRect& area, uint32_t* target, size_t targetPitch, FrameStores stores) {
    const PelRect r = Intersect(area, frame.bounds());
    for (int y = r.y0; y < r.y1; y++)
        CopyFrameRow(frame, y, r.x0, r.x1, target + static_cast<size_t>(y) * targetPitch, stores);
    if (stores == FrameStores::Streamed) FinishStreamedPels();
}

}  // namespace vpm::display
