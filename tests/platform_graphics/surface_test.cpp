#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <random>
#include <utility>
#include <vector>

#include "platform/gpi.h"
#include "platform/graphics/default_colors.h"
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
    vpm::Damage damage;
    int told = 0;
    damage.setListener([&] { ++told; });
    std::lock_guard lock(s.mutex());
    s.attachDamage(&damage);
    PelRect out;
    EXPECT_FALSE(damage.take(&out));
    s.markDirty({10, 10, 20, 20});
    s.markDirty({12, 12, 14, 14});  // inside: nothing new to tell
    s.markDirty({-50, 90, 5, 200});  // clipped to the surface
    s.markDirty({200, 200, 300, 300});  // wholly off: ignored
    EXPECT_EQ(told, 2);
    ASSERT_TRUE(damage.take(&out));
    EXPECT_TRUE(Same(out, PelRect{0, 10, 20, 100}));
    EXPECT_FALSE(damage.take(&out));
    s.markDirty({1, 1, 2, 2});
    EXPECT_EQ(told, 3);
    // A new size keeps what lies on it (not the pel at 80, 90); a surface
    // without damage marks none.
    s.markPelDirty(80, 90);
    EXPECT_EQ(told, 4);
    s.resize(60, 70, 0);
    ASSERT_TRUE(damage.take(&out));
    EXPECT_TRUE(Same(out, PelRect{1, 1, 2, 2}));
    s.attachDamage(nullptr);
    s.markDirty({1, 1, 2, 2});
    s.markPelDirty(3, 3);
    EXPECT_FALSE(damage.take(&out));
    EXPECT_EQ(told, 4);
}

TEST(Surface, FillRectIsClipped) {
    Surface s(5, 5, 0);
    std::lock_guard lock(s.mutex());
    vpm::FillRect(s, {3, -2, 9, 2}, 7);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(s.row(y)[x], (x >= 3 && y < 2) ? 7u : 0u) << x << "," << y;
}

// A surface keeps one colour unwritten until a row is asked for; every way
// of getting there or leaving it shows the same pels as writing them at
// once, at scale 1 and at scale 2 (sizes and fills logical, rows device).
TEST(Surface, OneColourIsKeptUnwrittenUntilARowIsAskedFor) {
    constexpr uint32_t kFill = 0x123456, kOther = 0xABCDEF;
    struct Case {
        const char* what;
        std::function<void(Surface&)> act;
        bool stillUniform;
        int width, height;                                // logical, afterwards
        std::function<uint32_t(int x, int y)> want;       // by logical pel
    };
    const Case cases[] = {
        {"new", [](Surface&) {}, true, 5, 4, [](int, int) { return kFill; }},
        {"filled whole", [](Surface& s) { vpm::FillRect(s, {-3, -3, 50, 50}, kOther); }, true, 5, 4,
         [](int, int) { return kOther; }},
        {"filled whole in device pels", [](Surface& s) { vpm::FillDevicePels(s, s.bounds(), kOther); }, true, 5, 4,
         [](int, int) { return kOther; }},
        {"filled in part", [](Surface& s) { vpm::FillRect(s, {0, 0, 2, 4}, kOther); }, false, 5, 4,
         [](int x, int) { return x < 2 ? kOther : kFill; }},
        {"row read", [](Surface& s) { (void)s.readRow(3); }, false, 5, 4,
         [](int, int) { return kFill; }},
        {"pel written, then filled whole",
         [](Surface& s) {
             vpm::SetPel(s, 1, 1, 7);
             vpm::FillRect(s, s.logicalBounds(), kOther);
         },
         false, 5, 4, [](int, int) { return kOther; }},
        {"grown with the same colour", [](Surface& s) { s.resize(9, 6, kFill); }, true, 9, 6,
         [](int, int) { return kFill; }},
        {"grown with another colour", [](Surface& s) { s.resize(7, 6, kOther); }, false, 7, 6,
         [](int x, int y) { return x < 5 && y < 4 ? kFill : kOther; }},
        {"shrunk with another colour", [](Surface& s) { s.resize(3, 2, kOther); }, false, 3, 2,
         [](int, int) { return kFill; }},
        {"filled whole, then grown",
         [](Surface& s) {
             vpm::FillRect(s, s.logicalBounds(), kOther);
             s.resize(6, 5, kFill);
         },
         false, 6, 5, [](int x, int y) { return x < 5 && y < 4 ? kOther : kFill; }},
        {"pel written, then grown",
         [](Surface& s) {
             vpm::SetPel(s, 4, 3, 7);
             s.resize(6, 5, kFill);
         },
         false, 6, 5, [](int x, int y) { return x == 4 && y == 3 ? 7u : kFill; }},
    };
    for (const int scale : {1, 2}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << " at scale " << scale);
            Surface s(5, 4, kFill, scale);
            std::lock_guard lock(s.mutex());
            c.act(s);
            uint32_t rgb = 0;
            ASSERT_EQ(s.uniformColor(&rgb), c.stillUniform);
            if (c.stillUniform) {
                EXPECT_EQ(rgb, c.want(0, 0));
            }
            ASSERT_EQ(s.logicalWidth(), c.width);
            ASSERT_EQ(s.logicalHeight(), c.height);
            ASSERT_EQ(s.width(), c.width * scale);
            ASSERT_EQ(s.height(), c.height * scale);
            for (int y = 0; y < s.height(); ++y)
                for (int x = 0; x < s.width(); ++x)
                    EXPECT_EQ(s.row(y)[x], c.want(x / scale, y / scale)) << x << "," << y;
            EXPECT_FALSE(s.uniformColor(&rgb)) << "asking for the rows writes the pels out";
        }
    }
}

// A row handed out before the surface is filled whole sees the fill: the
// pels stay where they are once written.
TEST(Surface, ARowTakenBeforeAWholeFillSeesIt) {
    for (const int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        Surface s(4, 3, 0, scale);
        std::lock_guard lock(s.mutex());
        uint32_t* row = s.row(2 * scale);
        vpm::FillRect(s, s.logicalBounds(), 0x00FF00);
        EXPECT_EQ(row, s.row(2 * scale));
        for (int x = 0; x < s.width(); ++x) EXPECT_EQ(row[x], 0x00FF00u);
    }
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

// Rows are written out from the top down to the one asked for; a fill of
// every row from one down to the bottom leaves those not yet written out
// so, in the new colour; a fill may wait, be taken by a writer that then
// overwrites its area, or be made by whatever comes next. Every way in
// sees the same pels as a plain model: a run of random operations, read
// after each one through the view the present uses (which writes nothing
// out) and at the end through the rows. And the version moves whenever the
// model changed, but never for a read.
TEST(Surface, RowsNotYetWrittenOutHoldTheColourTheModelHolds) {
    constexpr int kW = 7, kH = 9;
    int partlyWritten = 0;  // views with some rows written out and some not
    int waited = 0, taken = 0;  // fills left waiting into the next step, and fills taken
    for (const int scale : {1, 2}) {
        for (const unsigned seed : {1u, 2u, 3u, 4u}) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << ", seed " << seed);
            std::mt19937 random(seed);
            const auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
            Surface s(kW, kH, 0x111111, scale);
            std::lock_guard lock(s.mutex());
            int w = s.width(), h = s.height();
            std::vector<uint32_t> model(static_cast<size_t>(w * h), 0x111111);
            const auto set = [&](int x, int y, uint32_t rgb) { model[static_cast<size_t>(y * w + x)] = rgb; };
            const auto fillModel = [&](const PelRect& r, uint32_t rgb) {
                for (int y = std::max(r.y0, 0); y < std::min(r.y1, h); ++y)
                    for (int x = std::max(r.x0, 0); x < std::min(r.x1, w); ++x) set(x, y, rgb);
            };
            PelRect waiting;  // while a fill waits
            for (int step = 0; step < 400; ++step) {
                const auto rgb = static_cast<uint32_t>(0x010101 * (1 + pick(5)));
                const std::vector<uint32_t> modelBefore = model;
                const uint64_t versionBefore = s.version();
                bool read = false;
                switch (pick(10)) {
                    case 0: {  // a pel
                        const int x = pick(s.logicalWidth()), y = pick(s.logicalHeight());
                        vpm::SetPel(s, x, y, rgb);
                        for (int dy = 0; dy < scale; ++dy)
                            for (int dx = 0; dx < scale; ++dx) set(x * scale + dx, y * scale + dy, rgb);
                        break;
                    }
                    case 1: {  // every row from one down, whole
                        const int y0 = pick(h + 1) - 1;
                        vpm::FillDevicePels(s, PelRect{0, y0, w, h}, rgb);
                        fillModel(PelRect{0, y0, w, h}, rgb);
                        break;
                    }
                    case 2: {  // a rectangle anywhere
                        const PelRect r{pick(w), pick(h), pick(w + 1), pick(h + 1)};
                        vpm::FillDevicePels(s, r, rgb);
                        fillModel(r, rgb);
                        break;
                    }
                    case 3:
                        s.fillAll(rgb);
                        std::fill(model.begin(), model.end(), rgb);
                        break;
                    case 4: {  // a pel through a row
                        const int x = pick(w), y = pick(h);
                        s.row(y)[x] = rgb;
                        set(x, y, rgb);
                        break;
                    }
                    case 5: {  // a read
                        const int y = pick(h);
                        ASSERT_EQ(s.readRow(y)[0], model[static_cast<size_t>(y * w)]);
                        read = true;
                        break;
                    }
                    case 6:
                        if (pick(10) == 0) {  // now and then another size
                            const int nw = 1 + pick(kW + 2), nh = 1 + pick(kH + 2);
                            s.resize(nw, nh, rgb);
                            std::vector<uint32_t> grown(static_cast<size_t>(nw * scale * nh * scale), rgb);
                            for (int y = 0; y < std::min(h, nh * scale); ++y)
                                for (int x = 0; x < std::min(w, nw * scale); ++x)
                                    grown[static_cast<size_t>(y * nw * scale + x)] =
                                        model[static_cast<size_t>(y * w + x)];
                            model.swap(grown);
                            w = s.width();
                            h = s.height();
                        }
                        break;
                    case 7: {  // a fill that waits, often every row from one down
                        const PelRect r = pick(2) == 0 ? PelRect{0, pick(h), w, h}
                                                       : PelRect{pick(w), pick(h), pick(w + 1), pick(h + 1)};
                        s.fillLater(r, rgb);
                        fillModel(r, rgb);
                        if (!Intersect(r, s.bounds()).empty()) waiting = Intersect(r, s.bounds());
                        break;
                    }
                    case 8: {  // a writer that overwrites a rectangle, taking a fill waiting inside it
                        PelRect r{pick(w), pick(h), pick(w + 1), pick(h + 1)};
                        if (s.fillPending() && pick(2) == 0)  // the waiting area grown by a pel or two
                            r = PelRect{waiting.x0 - pick(2), waiting.y0 - pick(2), waiting.x1 + pick(2),
                                        waiting.y1 + pick(2)};
                        vpm::PendingFill fill;
                        taken += s.takePendingFillInside(r, &fill);
                        vpm::FillDevicePels(s, r, rgb);
                        fillModel(r, rgb);
                        break;
                    }
                    case 9:  // the fill made for a reader
                        s.makeWaitingFill();
                        read = true;
                        break;
                }
                if (read) {
                    ASSERT_EQ(s.version(), versionBefore) << "step " << step << ": a read moved the version";
                } else if (model != modelBefore) {
                    ASSERT_NE(s.version(), versionBefore) << "step " << step << ": pels changed, the version not";
                }
                if (s.fillPending()) {  // looked at in a later step, once made
                    ++waited;
                    continue;
                }
                const vpm::ReadView view = s.view();
                ASSERT_GE(view.rowsInMemory, 0);
                ASSERT_LE(view.rowsInMemory, h);
                partlyWritten += view.rowsInMemory > 0 && view.rowsInMemory < h;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        ASSERT_EQ(view.pel(x, y), model[static_cast<size_t>(y * w + x)])
                            << "step " << step << " at " << x << "," << y;
            }
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) ASSERT_EQ(s.readRow(y)[x], model[static_cast<size_t>(y * w + x)]);
        }
    }
    EXPECT_GT(partlyWritten, 0) << "the runs never left rows unwritten below written ones";
    EXPECT_GT(waited, 0) << "no fill waited into another step";
    EXPECT_GT(taken, 0) << "no fill was taken";
}

// What the present is spared: rows asked for are written out down to
// there and no further, and a fill of the rows below them to the bottom
// writes none of those.
TEST(Surface, AFirstPaintWritesOutOnlyTheRowsAboveItsFillToTheBottom) {
    Surface s(10, 8, 0x000000);
    std::lock_guard lock(s.mutex());
    vpm::FillDevicePels(s, PelRect{0, 0, 10, 2}, 0xCCCCCC);  // a bar at the top
    EXPECT_EQ(s.view().rowsInMemory, 2);
    vpm::FillDevicePels(s, PelRect{0, 3, 10, 8}, 0xFFFFFF);  // the rest, below a gap
    const vpm::ReadView view = s.view();
    EXPECT_EQ(view.rowsInMemory, 3) << "the gap keeps the old colour, written out";
    EXPECT_EQ(view.belowRgb, 0xFFFFFFu);
    EXPECT_EQ(view.row(2)[0], 0x000000u);
    (void)s.readPels();
    EXPECT_EQ(s.view().rowsInMemory, 8);
    EXPECT_EQ(s.row(7)[9], 0xFFFFFFu);
}
