// Where a surface keeps its pels: the first row on a page, every row on a
// 64-byte line, a pitch of at least the width, and after a resize the same
// layout for the new size with the old pels in place.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/graphics/page_aligned.h"
#include "platform/graphics/surface.h"

namespace {

uintptr_t Address(const uint32_t* p) { return reinterpret_cast<uintptr_t>(p); }

void ExpectLaidOut(vpm::Surface& s) {
    ASSERT_GE(s.pitch(), static_cast<size_t>(s.width()));
    EXPECT_EQ(s.pitch() % 16, 0u) << "width " << s.width();
    EXPECT_LT(s.pitch() - static_cast<size_t>(s.width()), 16u) << "no more padding than a line";
    if (s.height() == 0 || s.width() == 0) return;
    EXPECT_EQ(Address(s.readRow(0)) % vpm::kPageBytes, 0u) << "width " << s.width();
    for (int y = 1; y < s.height(); ++y) {
        EXPECT_EQ(Address(s.readRow(y)) - Address(s.readRow(y - 1)), s.pitch() * sizeof(uint32_t));
        EXPECT_EQ(Address(s.readRow(y)) % 64, 0u);
    }
}

TEST(SurfaceLayout, RowsStartOnLinesAndThePelsOnAPage) {
    // Many surfaces alive at once, made after frees of big blocks, so the
    // allocator has every chance to put one anywhere.
    for (int round = 0; round < 3; ++round) {
        std::vector<std::unique_ptr<vpm::Surface>> alive;
        for (const int w : {1, 7, 16, 17, 100, 1280, 1920, 1921, 3840})
            for (const int h : {1, 3, 720}) alive.push_back(std::make_unique<vpm::Surface>(w, h, 0x123456));
        for (const auto& s : alive) {
            std::lock_guard lock(s->mutex());
            ExpectLaidOut(*s);
            for (int y = 0; y < s->height(); y += 97)
                for (int x = 0; x < s->width(); ++x) ASSERT_EQ(s->row(y)[x], 0x123456u);
        }
    }
}

TEST(SurfaceLayout, AResizeLaysOutTheNewSizeAndKeepsThePels) {
    vpm::Surface s(1280, 720, 0);
    std::lock_guard lock(s.mutex());
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x) s.row(y)[x] = static_cast<uint32_t>(x << 12 | y);
    struct Size {
        int w, h;
    };
    for (const Size z : {Size{1921, 1080}, Size{33, 5}, Size{1, 1}, Size{0, 4}, Size{640, 480}}) {
        const int keepW = std::min(z.w, s.width()), keepH = std::min(z.h, s.height());
        s.resize(z.w, z.h, 0xFFFFFF);
        EXPECT_EQ(s.width(), z.w);
        EXPECT_EQ(s.height(), z.h);
        ExpectLaidOut(s);
        for (int y = 0; y < s.height(); ++y)
            for (int x = 0; x < s.width(); ++x) {
                const uint32_t want = x < keepW && y < keepH ? static_cast<uint32_t>(x << 12 | y) : 0xFFFFFFu;
                ASSERT_EQ(s.row(y)[x], want) << z.w << "x" << z.h << " at " << x << "," << y;
            }
        // Next round: the pels as they are now.
        for (int y = 0; y < s.height(); ++y)
            for (int x = 0; x < s.width(); ++x) s.row(y)[x] = static_cast<uint32_t>(x << 12 | y);
    }
}

TEST(SurfaceLayout, FillRectStaysWithinTheRowsOwnPels) {
    // 17 pels wide: each row has 15 pels of padding that a fill must leave.
    vpm::Surface s(17, 4, 0);
    std::lock_guard lock(s.mutex());
    ASSERT_EQ(s.pitch(), 32u);
    for (int y = 0; y < 4; ++y)
        for (size_t x = 17; x < s.pitch(); ++x) s.row(y)[x] = 0xABCDEF;
    vpm::FillRect(s, s.bounds(), 0x00FF00);
    for (int y = 0; y < 4; ++y)
        for (size_t x = 0; x < s.pitch(); ++x) EXPECT_EQ(s.row(y)[x], x < 17 ? 0x00FF00u : 0xABCDEFu) << x << "," << y;
}

}  // namespace
