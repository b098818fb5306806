#include <gtest/gtest.h>

#include "platform/gpi.h"
#include "platform/graphics/surface.h"

namespace {

using vpm::PelRect;
using vpm::Surface;

bool Same(const PelRect& a, const PelRect& b) {
    return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}

TEST(PelRect, IntersectAndUnion) {
    struct Case {
        PelRect a, b, intersection, united;
    };
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, 5, 15, 15}, {5, 5, 10, 10}, {0, 0, 15, 15}},
        {{0, 0, 10, 10}, {10, 0, 20, 10}, {}, {0, 0, 20, 10}},   // touching: no overlap
        {{0, 0, 10, 10}, {}, {}, {0, 0, 10, 10}},                 // empty is ignored
        {{3, 3, 3, 9}, {0, 0, 5, 5}, {}, {0, 0, 5, 5}},           // zero width is empty
        {{-5, -5, 5, 5}, {-1, -2, 1, 2}, {-1, -2, 1, 2}, {-5, -5, 5, 5}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Same(vpm::Intersect(c.a, c.b), c.intersection));
        EXPECT_TRUE(Same(vpm::Intersect(c.b, c.a), c.intersection));
        EXPECT_TRUE(Same(vpm::Union(c.a, c.b), c.united));
        EXPECT_TRUE(Same(vpm::Union(c.b, c.a), c.united));
    }
}

TEST(Surface, StartsFilledAndResizeKeepsWhatFits) {
    Surface s(4, 3, 0x123456);
    std::lock_guard lock(s.mutex());
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) ASSERT_EQ(s.row(y)[x], 0x123456u);
    s.row(1)[2] = 0xABCDEF;
    s.resize(6, 2, 0x00FF00);
    EXPECT_EQ(s.width(), 6);
    EXPECT_EQ(s.height(), 2);
    EXPECT_EQ(s.row(1)[2], 0xABCDEFu);
    EXPECT_EQ(s.row(0)[3], 0x123456u);
    EXPECT_EQ(s.row(0)[4], 0x00FF00u);
    EXPECT_EQ(s.row(1)[5], 0x00FF00u);
    s.resize(-3, 5, 0);
    EXPECT_EQ(s.width(), 0);
    EXPECT_TRUE(s.bounds().empty());
}

TEST(Surface, DirtyAreasGrowUntilTakenAndTellTheListenerOnlyWhenTheyGrow) {
    Surface s(100, 100, 0);
    int told = 0;
    std::lock_guard lock(s.mutex());
    s.setListener([&] { ++told; });
    PelRect out;
    EXPECT_FALSE(s.takeDirty(&out));
    s.markDirty({10, 10, 20, 20});
    s.markDirty({12, 12, 14, 14});  // inside: nothing new to tell
    s.markDirty({-50, 90, 5, 200});  // clipped to the surface
    s.markDirty({200, 200, 300, 300});  // wholly off: ignored
    EXPECT_EQ(told, 2);
    ASSERT_TRUE(s.takeDirty(&out));
    EXPECT_TRUE(Same(out, PelRect{0, 10, 20, 100}));
    EXPECT_FALSE(s.takeDirty(&out));
    s.markDirty({1, 1, 2, 2});
    EXPECT_EQ(told, 3);
}

TEST(Surface, FillRectIsClipped) {
    Surface s(5, 5, 0);
    std::lock_guard lock(s.mutex());
    vpm::FillRect(s, {3, -2, 9, 2}, 7);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(s.row(y)[x], (x >= 3 && y < 2) ? 7u : 0u) << x << "," << y;
}

TEST(DefaultColors, TheStandardTable) {
    struct Entry {
        long index;
        uint32_t rgb;
    };
    const Entry table[] = {
        {CLR_BACKGROUND, 0xFFFFFF}, {CLR_BLUE, 0x0000FF},     {CLR_RED, 0xFF0000},      {CLR_PINK, 0xFF00FF},
        {CLR_GREEN, 0x00FF00},      {CLR_CYAN, 0x00FFFF},     {CLR_YELLOW, 0xFFFF00},   {CLR_NEUTRAL, 0x000000},
        {CLR_DARKGRAY, 0x808080},   {CLR_DARKBLUE, 0x000080}, {CLR_DARKRED, 0x800000},  {CLR_DARKPINK, 0x800080},
        {CLR_DARKGREEN, 0x008000},  {CLR_DARKCYAN, 0x008080}, {CLR_BROWN, 0x808000},    {CLR_PALEGRAY, 0xCCCCCC},
        {CLR_WHITE, 0xFFFFFF},      {CLR_BLACK, 0x000000},    {CLR_DEFAULT, 0x000000},
        // Unknown indexes draw in the neutral colour.
        {16, 0x000000},             {-6, 0x000000},           {1000000, 0x000000},
    };
    for (const Entry& e : table) EXPECT_EQ(vpm::DefaultColorRgb(e.index), e.rgb) << e.index;
}

}  // namespace
