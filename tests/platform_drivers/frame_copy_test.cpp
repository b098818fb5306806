// A frame's changed area copied into a window's pels in one pass, the open
// overlay (a pulldown) composed where it lies: against a plain model that
// composes first and copies after, over a table of overlay places, with
// the stores through the caches and streamed past them, and with the
// frame's lower rows in memory or given as one colour.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/drivers/display/frame.h"

namespace {

using vpm::PelRect;
using vpm::display::CopyFrame;
using vpm::display::Frame;
using vpm::display::FrameStores;

constexpr int kWidth = 40, kHeight = 30;
constexpr size_t kPitch = 48;  // rows longer than the frame, as surfaces have
constexpr uint32_t kUntouched = 0xDEADBEEFu;
constexpr uint32_t kFilledRgb = 0x00345678u;

struct OverlayCase {
    const char* name;
    bool open;
    PelRect overlay;  // where it lies in the frame
    PelRect area;     // what is copied
};

uint32_t BasePel(int x, int y) { return 0x00100000u + static_cast<uint32_t>(y * 1000 + x); }
uint32_t OverlayPel(int x, int y) { return 0x00200000u + static_cast<uint32_t>(y * 1000 + x); }

class FrameCopy : public ::testing::TestWithParam<OverlayCase> {};

TEST_P(FrameCopy, MatchesComposingFirstAndCopyingAfter) {
    const OverlayCase& c = GetParam();
    std::vector<uint32_t> base(kPitch * kHeight, 0), over;  // base: filled below, for each case
    const size_t overPitch = static_cast<size_t>(c.overlay.width()) + 3;
    over.assign(overPitch * static_cast<size_t>(std::max(c.overlay.height(), 0)), 0);
    for (int y = 0; y < c.overlay.height(); y++)
        for (int x = 0; x < c.overlay.width(); x++) over[static_cast<size_t>(y) * overPitch + x] = OverlayPel(x, y);

    Frame f;
    f.pels = base.data();
    f.pitch = kPitch;
    f.width = kWidth;
    f.height = kHeight;
    if (c.open) {
        f.overlay = over.data();
        f.overlayPitch = overPitch;
        f.overlayRect = c.overlay;
    }
    const size_t targetPitch = kWidth + 5;
    // Rows from 12 down not in memory (what is there must not be read),
    // through the middle of most overlays.
    for (const int filledFrom : {INT_MAX, 12}) {
        for (FrameStores stores : {FrameStores::Cached, FrameStores::Streamed}) {
            SCOPED_TRACE(stores == FrameStores::Cached ? "cached stores" : "streamed stores");
            SCOPED_TRACE(filledFrom == INT_MAX ? "all rows in memory" : "rows from 12 filled");
            f.filledFrom = filledFrom;
            f.fillRgb = kFilledRgb;
            for (int y = 0; y < kHeight; y++)
                for (int x = 0; x < kWidth; x++)
                    base[static_cast<size_t>(y) * kPitch + x] = y >= filledFrom ? kUntouched : BasePel(x, y);
            std::vector<uint32_t> target(targetPitch * kHeight, kUntouched);
            CopyFrame(f, c.area, target.data(), targetPitch, stores);

            const PelRect copied = vpm::Intersect(c.area, PelRect{0, 0, kWidth, kHeight});
            for (int y = 0; y < kHeight; y++)
                for (int x = 0; x < kWidth; x++) {
                    uint32_t want = kUntouched;
                    if (x >= copied.x0 && x < copied.x1 && y >= copied.y0 && y < copied.y1) {
                        want = y >= filledFrom ? kFilledRgb : BasePel(x, y);
                        const PelRect& o = c.overlay;
                        if (c.open && x >= o.x0 && x < o.x1 && y >= o.y0 && y < o.y1)
                            want = OverlayPel(x - o.x0, y - o.y0);
                    }
                    ASSERT_EQ(target[static_cast<size_t>(y) * targetPitch + x], want) << "at " << x << "," << y;
                }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Places, FrameCopy,
    ::testing::Values(OverlayCase{"NoOverlay", false, PelRect{}, PelRect{0, 0, kWidth, kHeight}},
                      OverlayCase{"Inside", true, PelRect{5, 3, 20, 15}, PelRect{0, 0, kWidth, kHeight}},
                      OverlayCase{"AtTheTopLeftCorner", true, PelRect{0, 0, 10, 10}, PelRect{0, 0, kWidth, kHeight}},
                      OverlayCase{"PastTheRightAndBottom", true, PelRect{30, 20, 55, 45}, PelRect{0, 0, kWidth, kHeight}},
                      OverlayCase{"AreaCutsTheOverlay", true, PelRect{5, 3, 20, 15}, PelRect{10, 8, 25, 12}},
                      OverlayCase{"AreaBesideTheOverlay", true, PelRect{5, 3, 20, 15}, PelRect{25, 0, 35, 30}},
                      OverlayCase{"AreaPastTheFrame", true, PelRect{5, 3, 20, 15}, PelRect{-5, -5, 100, 100}},
                      OverlayCase{"EmptyArea", true, PelRect{5, 3, 20, 15}, PelRect{10, 10, 10, 20}}),
    [](const ::testing::TestParamInfo<OverlayCase>& param) { return std::string(param.param.name); });

}  // namespace
