// The frame of a maximised window in logical pels: the work area less it
// must be the maximised client's size exactly as the display library will
// report it, the device size divided by the scale and rounded down, or the
// picture made that size is one pel off and the copy drops a row.
#include <gtest/gtest.h>

#include <string>

#include "platform/drivers/display/x11_frame_probe.h"

namespace {

using vpm::PelRect;
using vpm::display::Insets;

struct FrameCase {
    const char* name;
    PelRect deviceArea;
    Insets frame;  // device pels
    int scale;
};

class MaximisedFrame : public ::testing::TestWithParam<FrameCase> {};

TEST_P(MaximisedFrame, LeavesTheClientTheDisplayLibraryReports) {
    const FrameCase& c = GetParam();
    const int k = c.scale;
    const PelRect& d = c.deviceArea;
    const PelRect logical{d.x0 / k, d.y0 / k, d.x1 / k, d.y1 / k};
    const Insets got = vpm::display::x11::LogicalFrame(d, logical, c.frame, k);
    EXPECT_EQ(logical.width() - got.left - got.right, (d.width() - c.frame.left - c.frame.right) / k);
    EXPECT_EQ(logical.height() - got.top - got.bottom, (d.height() - c.frame.top - c.frame.bottom) / k);
    EXPECT_GE(got.left, 0);
    EXPECT_GE(got.top, 0);
    EXPECT_GE(got.right, 0);
    EXPECT_GE(got.bottom, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MaximisedFrame,
    ::testing::Values(FrameCase{"TitleOnly", {0, 0, 1280, 1024}, {0, 19, 0, 0}, 1},
                      FrameCase{"OddTitleAtScale2", {0, 0, 2560, 2048}, {0, 19, 0, 0}, 2},
                      FrameCase{"OddSidesAtScale2", {0, 0, 2560, 2048}, {5, 29, 5, 5}, 2},
                      FrameCase{"PanelAndFrameAtScale3", {0, 60, 3840, 3072}, {1, 37, 2, 1}, 3},
                      FrameCase{"NoFrame", {0, 0, 2560, 2048}, {0, 0, 0, 0}, 2}),
    [](const ::testing::TestParamInfo<FrameCase>& param) { return std::string(param.param.name); });

}  // namespace
