// When a box seen in shot after shot counts as the desktop's last word,
// fed the looks a slow machine gives.
#include "box_settling.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

WindowBox Box(int x, int y, int width, int height) {
    WindowBox b;
    b.x = x, b.y = y, b.width = width, b.height = height;
    return b;
}

std::vector<std::optional<WindowBox>> Repeat(const std::optional<WindowBox>& box, int times) {
    return std::vector<std::optional<WindowBox>>(static_cast<size_t>(times), box);
}

std::vector<std::optional<WindowBox>> Then(std::vector<std::optional<WindowBox>> a,
                                           const std::vector<std::optional<WindowBox>>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A 341 x 235 client at scale 2 while its decorations are still those
// drawn at scale 1, which bleed one device pel into it on the left, the
// right and the bottom; and once they are drawn at the output's scale.
const WindowBox kBled = Box(309, 246, 680, 469);
const WindowBox kSharp = Box(308, 246, 682, 470);
constexpr int kEnough = BoxSettling::kRepeats + 1;

struct Case {
    std::string name;
    int scale;
    std::vector<std::optional<WindowBox>> looks;
    std::optional<WindowBox> settled;
};

class BoxSettlingTest : public ::testing::TestWithParam<Case> {};

TEST_P(BoxSettlingTest, SettlesOnTheBoxTheDesktopIsDoneWith) {
    const Case& c = GetParam();
    BoxSettling settling(c.scale);
    bool done = false;
    for (const auto& look : c.looks)
        if ((done = settling.see(look))) break;
    EXPECT_EQ(done, c.settled.has_value());
    const std::optional<WindowBox> got = settling.box();
    ASSERT_EQ(got.has_value(), c.settled.has_value());
    if (!got) return;
    EXPECT_EQ(got->x, c.settled->x);
    EXPECT_EQ(got->y, c.settled->y);
    EXPECT_EQ(got->width, c.settled->width);
    EXPECT_EQ(got->height, c.settled->height);
}

INSTANTIATE_TEST_SUITE_P(
    Looks, BoxSettlingTest,
    ::testing::Values(
        // The bled box holds still for a second before the program's next
        // frame: it is never taken for the window's size.
        Case{"ScaledFrameHeldStillIsPassedOver", 2, Then(Repeat(kBled, 20), Repeat(kSharp, kEnough)), kSharp},
        Case{"ScaledFrameAloneNeverSettles", 2, Repeat(kBled, 40), std::nullopt},
        Case{"SharpAtOnce", 2, Repeat(kSharp, kEnough), kSharp},
        // At scale 1 every pel is a logical one.
        Case{"OddBoxAtScaleOne", 1, Repeat(kBled, kEnough), kBled},
        Case{"OneLookTooFew", 1, Repeat(kSharp, kEnough - 1), std::nullopt},
        // A look that finds nothing, or a box that moves, starts again.
        Case{"NothingSeenStartsAgain", 2,
             Then(Then(Repeat(kSharp, kEnough - 1), Repeat(std::nullopt, 1)), Repeat(kSharp, kEnough - 1)),
             std::nullopt},
        Case{"MovingBoxStartsAgain", 2,
             Then(Repeat(Box(300, 246, 682, 470), kEnough - 1), Repeat(kSharp, kEnough)), kSharp}),
    [](const ::testing::TestParamInfo<Case>& look) { return look.param.name; });

}  // namespace
