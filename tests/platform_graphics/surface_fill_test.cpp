// A whole-surface fill after all sorts of writes: whatever went before,
// every pel of the surface holds the fill colour afterwards and the
// padding past each row is left alone. The fill skips pieces it knows to
// hold the colour already, so each case is a way of changing pels that it
// must not miss.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "platform/graphics/surface.h"

namespace {

constexpr uint32_t kFill = 0xFFFFFF, kOther = 0x000080, kPadding = 0xABCDEF;

struct FillCase {
    const char* what;
    int width, height, scale;
    std::function<void(vpm::Surface&)> before;  // with the lock held
};

void PrintTo(const FillCase& c, std::ostream* os) { *os << c.what; }

void SetSome(vpm::Surface& s) {
    const int w = s.logicalWidth(), h = s.logicalHeight();
    const std::pair<int, int> at[] = {{0, 0}, {w - 1, 0}, {w / 2, h / 2}, {w - 1, h - 1}, {15, 1}, {16, 1}};
    for (auto [x, y] : at) vpm::SetPel(s, x, y, kOther);
}

const FillCase kCases[] = {
    {"nothing_since_made_with_another_colour", 40, 5, 1, [](vpm::Surface&) {}},
    {"pels_set_one_by_one", 40, 5, 1, SetSome},
    {"pels_set_on_a_wide_surface", 1920, 9, 1, SetSome},
    {"pels_set_at_scale_2", 21, 6, 2, SetSome},
    {"pels_set_after_a_first_whole_fill", 40, 5, 1,
     [](vpm::Surface& s) {
         vpm::FillRect(s, s.logicalBounds(), kFill);
         SetSome(s);
     }},
    {"pels_set_after_a_fill_of_a_surface_not_yet_written", 40, 5, 1,
     [](vpm::Surface& s) {
         vpm::FillRect(s, s.logicalBounds(), kFill);  // only the colour is kept
         SetSome(s);                                  // the pels written out, then set
     }},
    {"a_whole_fill_of_another_colour", 40, 5, 1,
     [](vpm::Surface& s) {
         vpm::FillRect(s, s.logicalBounds(), kFill);
         vpm::FillRect(s, s.logicalBounds(), kOther);
     }},
    {"a_partial_fill", 40, 5, 1,
     [](vpm::Surface& s) {
         vpm::FillRect(s, s.logicalBounds(), kFill);
         vpm::FillRect(s, vpm::PelRect{3, 1, 30, 4}, kOther);
     }},
    {"rows_written_directly", 40, 5, 1,
     [](vpm::Surface& s) {
         vpm::FillRect(s, s.logicalBounds(), kFill);
         s.row(2)[33] = kOther;
         SetSome(s);
     }},
    {"a_resize", 40, 5, 1,
     [](vpm::Surface& s) {
         vpm::FillRect(s, s.logicalBounds(), kFill);
         s.resize(57, 8, kOther);
     }},
};

class SurfaceFill : public testing::TestWithParam<FillCase> {};

TEST_P(SurfaceFill, EveryPelTakesTheColourAndThePaddingStays) {
    const FillCase& c = GetParam();
    vpm::Surface s(c.width, c.height, kOther, c.scale);
    std::lock_guard lock(s.mutex());
    c.before(s);
    // Padding marked through the rows read, which tell the surface nothing.
    for (int y = 0; y < s.height(); ++y)
        for (size_t x = static_cast<size_t>(s.width()); x < s.pitch(); ++x)
            const_cast<uint32_t*>(s.readRow(y))[x] = kPadding;
    vpm::FillRect(s, s.logicalBounds(), kFill);
    for (int round = 0; round < 2; ++round) {
        size_t wrong = 0;
        for (int y = 0; y < s.height(); ++y)
            for (size_t x = 0; x < s.pitch(); ++x) {
                const uint32_t want = x < static_cast<size_t>(s.width()) ? kFill : kPadding;
                if (s.readRow(y)[x] != want && wrong++ < 5)
                    ADD_FAILURE() << "round " << round << ", pel " << x << "," << y << ": " << s.readRow(y)[x];
            }
        EXPECT_EQ(wrong, 0u);
        // And again after more pels, by the cheap way this time.
        SetSome(s);
        vpm::FillRect(s, s.logicalBounds(), kFill);
    }
}

INSTANTIATE_TEST_SUITE_P(Surface, SurfaceFill, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<FillCase>& p) { return std::string(p.param.what); });

}  // namespace
