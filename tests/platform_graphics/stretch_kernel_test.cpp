// The stretch kernel against a plain model of nearest sampling, over a
// table of sizes: every target pel (column t, row u) of the copied span
// takes source pel (s0 + floor(t·sw/tw), r0 + floor(u·sh/th)), and nothing
// outside the span changes. Every way of building a row is checked, on
// source rows allocated to the exact pels the table reads, so a block that
// reads past them is caught by AddressSanitizer.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics/blit_kernel.h"
#include "platform/graphics/page_aligned.h"
#include "platform/graphics/row_gather.h"

namespace {

constexpr uint32_t kUntouched = 0xEEEEEE;

// A source pel tells where it came from.
uint32_t SourcePel(int x, int y) { return static_cast<uint32_t>(x) | static_cast<uint32_t>(y) << 13; }

int64_t Nearest(int64_t t, int64_t tw, int64_t sw) { return t * sw / tw; }

// One axis: tw target pels over sw source pels from s0, of which the steps
// lo .. hi are copied (all of them when lo = 0 and hi = tw - 1).
struct Axis {
    int64_t tw, sw, s0, lo, hi;
};

struct KernelCase {
    const char* what;
    Axis x, y;
    int dstCol0, dstRow0;
    int srcPad, dstPad;  // pels after each row: strides wider than the rows
};

void PrintTo(const KernelCase& c, std::ostream* os) { *os << c.what; }

Axis Whole(int64_t tw, int64_t sw, int64_t s0 = 0) { return Axis{tw, sw, s0, 0, tw - 1}; }

const KernelCase kCases[] = {
    {"one_to_one_1920", Whole(1920, 1920), Whole(4, 4), 0, 0, 0, 0},
    {"one_to_one_odd_width", Whole(37, 37), Whole(3, 3), 5, 1, 3, 7},
    {"compress_3_to_2", Whole(1280, 1920), Whole(20, 30), 0, 0, 0, 0},
    {"compress_default_window", Whole(1280, 1920), Whole(699, 1059), 0, 0, 0, 0},
    {"compress_odd", Whole(1271, 1920), Whole(13, 29), 0, 0, 5, 3},
    {"compress_2_to_1", Whole(960, 1920), Whole(8, 16), 0, 0, 0, 0},
    {"compress_just_over_2", Whole(853, 1920), Whole(5, 11), 0, 0, 0, 0},
    {"compress_9_to_4", Whole(400, 900), Whole(4, 9), 0, 0, 0, 0},
    {"compress_5_to_2", Whole(400, 1000), Whole(4, 10), 0, 0, 0, 0},
    {"compress_3_to_1", Whole(640, 1920), Whole(6, 18), 0, 0, 0, 0},
    {"compress_just_under_4", Whole(493, 1920), Whole(5, 19), 0, 0, 0, 0},
    {"compress_4_to_1", Whole(480, 1920), Whole(4, 16), 0, 0, 0, 0},
    {"compress_just_over_4", Whole(394, 1920), Whole(4, 19), 0, 0, 0, 0},
    {"compress_small_window", Whole(200, 1920), Whole(11, 105), 0, 0, 0, 0},
    {"compress_tall_narrow", Whole(333, 1920), Whole(9, 10), 0, 0, 0, 0},
    {"compress_16_to_1", Whole(120, 1920), Whole(3, 48), 0, 0, 0, 0},
    {"compress_far_apart", Whole(23, 1920), Whole(2, 90), 0, 0, 0, 0},
    {"compress_by_a_few_per_cent", Whole(1900, 1920), Whole(9, 10), 0, 0, 0, 0},
    {"compress_1_to_1_2", Whole(1600, 1920), Whole(5, 6), 0, 0, 0, 0},
    {"compress_to_seven", Whole(7, 1920), Whole(7, 1080), 0, 0, 0, 0},
    {"compress_to_one_pel", Whole(1, 1920), Whole(1, 1080), 3, 2, 0, 0},
    {"compress_barely", Whole(1919, 1920), Whole(9, 10), 0, 0, 0, 0},
    {"stretch_3_to_4", Whole(2560, 1920), Whole(24, 18), 0, 0, 0, 0},
    {"stretch_2_to_1", Whole(3840, 1920), Whole(8, 4), 0, 0, 0, 0},
    {"stretch_wide", Whole(1000, 7), Whole(50, 3), 0, 0, 0, 0},
    {"stretch_odd", Whole(333, 160), Whole(25, 12), 1, 0, 2, 9},
    {"stretch_one_pel_source", Whole(13, 1), Whole(5, 1), 0, 0, 0, 0},
    {"one_pel_everything", Whole(1, 1), Whole(1, 1), 0, 0, 0, 0},
    {"stretch_x_compress_y", Whole(400, 160), Whole(30, 120), 0, 0, 0, 0},
    {"source_offset", Whole(300, 450, 37), Whole(7, 9, 4), 0, 0, 0, 0},
    {"clipped_on_the_left", Axis{1280, 1920, 0, 37, 1279}, Axis{20, 30, 0, 5, 19}, 11, 0, 0, 0},
    {"clipped_on_the_right", Axis{1280, 1920, 0, 0, 900}, Axis{20, 30, 0, 0, 12}, 0, 3, 0, 0},
    {"clipped_both_sides_stretch", Axis{2560, 1920, 3, 101, 2001}, Axis{24, 18, 1, 2, 20}, 6, 0, 4, 4},
    {"clipped_to_a_few_pels", Axis{1280, 1920, 0, 600, 611}, Axis{20, 30, 0, 7, 8}, 0, 0, 0, 0},
    {"clipped_strong_compress", Axis{394, 1920, 5, 33, 371}, Axis{4, 19, 0, 1, 3}, 3, 0, 2, 1},
    {"clipped_4_to_1_odd_offset", Axis{480, 1920, 7, 3, 470}, Axis{4, 16, 0, 0, 3}, 0, 0, 0, 0},
    // Targets past kStagedCopyBytes: gathered rows built aside and copied in.
    {"stretch_staged", Whole(2560, 1920), Whole(1440, 1059), 0, 0, 0, 0},
    {"stretch_staged_odd_place", Whole(2561, 1919), Whole(1300, 1001), 3, 1, 5, 7},
};
static_assert(size_t{2561} * 1300 * sizeof(uint32_t) >= vpm::kStagedCopyBytes, "the staged cases stage");

struct Plane {
    int width, height, stride;
    std::vector<uint32_t> pels;
};

Plane SourceFor(const KernelCase& c) {
    // Exactly the columns and rows the copy can reach, plus the padding.
    const int width = static_cast<int>(c.x.s0 + c.x.sw), height = static_cast<int>(c.y.s0 + c.y.sw);
    Plane p{width, height, width + c.srcPad, {}};
    p.pels.assign(static_cast<size_t>(p.stride) * static_cast<size_t>(height), 0xBADBAD);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) p.pels[static_cast<size_t>(y) * p.stride + x] = SourcePel(x, y);
    return p;
}

Plane TargetFor(const KernelCase& c) {
    const int width = c.dstCol0 + static_cast<int>(c.x.hi - c.x.lo + 1) + 2;
    const int height = c.dstRow0 + static_cast<int>(c.y.hi - c.y.lo + 1) + 1;
    Plane p{width, height, width + c.dstPad, {}};
    p.pels.assign(static_cast<size_t>(p.stride) * static_cast<size_t>(height), kUntouched);
    return p;
}

// The model: what every pel of the target should hold.
uint32_t Expected(const KernelCase& c, int x, int y) {
    const int64_t t = x - c.dstCol0 + c.x.lo, u = y - c.dstRow0 + c.y.lo;
    if (t < c.x.lo || t > c.x.hi || u < c.y.lo || u > c.y.hi) return kUntouched;
    return SourcePel(static_cast<int>(c.x.s0 + Nearest(t, c.x.tw, c.x.sw)),
                     static_cast<int>(c.y.s0 + Nearest(u, c.y.tw, c.y.sw)));
}

class StretchKernelCases : public testing::TestWithParam<KernelCase> {};

TEST_P(StretchKernelCases, TheCopyMatchesTheModelPelForPel) {
    const KernelCase& c = GetParam();
    const Plane src = SourceFor(c);
    Plane dst = TargetFor(c);
    const std::vector<int> cols = vpm::NearestIndexTable(c.x.lo, c.x.hi, c.x.tw, c.x.sw, c.x.s0);
    const std::vector<int> rows = vpm::NearestIndexTable(c.y.lo, c.y.hi, c.y.tw, c.y.sw, c.y.s0);
    vpm::StretchCopy(vpm::ConstPelPlane{src.pels.data(), static_cast<size_t>(src.stride)},
                     vpm::PelPlane{dst.pels.data(), static_cast<size_t>(dst.stride)}, c.dstCol0, cols, c.dstRow0,
                     rows);
    size_t wrong = 0;
    for (int y = 0; y < dst.height; ++y)
        for (int x = 0; x < dst.stride; ++x) {
            const uint32_t want = x < dst.width ? Expected(c, x, y) : kUntouched;
            const uint32_t got = dst.pels[static_cast<size_t>(y) * dst.stride + x];
            if (got != want && wrong++ < 5) ADD_FAILURE() << "pel " << x << "," << y << ": " << got << " not " << want;
        }
    EXPECT_EQ(wrong, 0u);
}

// Each way of building one row, from a source row that holds only the
// pels the table reads.
constexpr vpm::GatherWay kWays[] = {vpm::GatherWay::Pels,     vpm::GatherWay::Window8, vpm::GatherWay::Window16,
                                    vpm::GatherWay::Window32, vpm::GatherWay::Singles, vpm::GatherWay::Pairs,
                                    vpm::GatherWay::Runs,     vpm::GatherWay::Steps,   vpm::GatherWay::WideSteps};
const char* NameOf(vpm::GatherWay way) {
    const char* names[] = {"pels", "window8", "window16", "window32", "singles",
                           "pairs", "runs",    "steps",    "wide_steps"};
    return names[static_cast<int>(way)];
}

// Builds the row of the case's columns as the plan for them says, with
// plan(cols, n), and holds it against the model.
template <class Plan>
void ExpectRowMatchesModel(const KernelCase& c, Plan plan) {
    std::vector<int> cols = vpm::NearestIndexTable(c.x.lo, c.x.hi, c.x.tw, c.x.sw, c.x.s0);
    const int first = cols.front(), last = cols.back();
    std::vector<uint32_t> in(static_cast<size_t>(last - first + 1));
    for (size_t i = 0; i < in.size(); ++i) in[i] = SourcePel(first + static_cast<int>(i), 0);
    for (int& col : cols) col -= first;
    std::vector<uint32_t> out(cols.size() + 1, kUntouched);
    vpm::GatherRow(in.data(), cols.data(), cols.size(), plan(cols.data(), cols.size()), out.data(), in.data());
    for (size_t i = 0; i < cols.size(); ++i)
        ASSERT_EQ(out[i], SourcePel(static_cast<int>(c.x.s0 + Nearest(c.x.lo + static_cast<int64_t>(i), c.x.tw,
                                                                       c.x.sw)),
                                    0))
            << i;
    EXPECT_EQ(out.back(), kUntouched) << "a pel past the row was written";
}

void ExpectEveryWayMatchesModel(const KernelCase& c) {
    for (const vpm::GatherWay way : kWays) {
        if (!vpm::GatherWayAvailable(way)) continue;
        SCOPED_TRACE(NameOf(way));
        ExpectRowMatchesModel(c, [&](const int* cols, size_t n) { return vpm::PlanGatherWay(way, cols, n); });
    }
    SCOPED_TRACE("the way chosen");
    ExpectRowMatchesModel(c, vpm::PlanGather);
}

TEST_P(StretchKernelCases, EveryWayOfBuildingARowMatchesTheModel) { ExpectEveryWayMatchesModel(GetParam()); }

INSTANTIATE_TEST_SUITE_P(StretchCopy, StretchKernelCases, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<KernelCase>& p) { return std::string(p.param.what); });

// Every width from 1 to 40 at ratios on both sides of 1, so that each
// remainder after the last whole block of 8 is built.
TEST(StretchCopy, EveryTailLengthIsBuilt) {
    for (int64_t tw = 1; tw <= 40; ++tw)
        for (int64_t sw : {tw, tw * 3 / 2 + 1, tw * 2, tw * 4 - 1, tw * 7, (tw + 1) / 2, int64_t{1}, int64_t{41}}) {
            const KernelCase c{"tail", Whole(tw, sw), Whole(2, 2), 1, 0, 0, 0};
            SCOPED_TRACE(testing::Message() << tw << " from " << sw);
            ExpectEveryWayMatchesModel(c);
        }
}

// Where the processor has them, every ratio of nearest sampling goes by
// blocks all along the row but for its end, not pel by pel; a 3 : 2 table
// by pairs, and one of long runs of columns, without AVX2 too, by runs.
TEST(PlanGather, EveryRatioGoesByBlocks) {
    for (const int64_t tw : {3840, 2560, 1728, 1600, 1271, 1000, 960, 782, 640, 588, 480, 394, 333, 200, 23}) {
        SCOPED_TRACE(testing::Message() << tw << " from 1920");
        const std::vector<int> cols = vpm::NearestIndexTable(0, tw - 1, tw, 1920, 0);
        const vpm::GatherPlan plan = vpm::PlanGather(cols.data(), cols.size());
        if (!vpm::GatherWayAvailable(vpm::GatherWay::Window8)) {
            EXPECT_EQ(plan.way, vpm::GatherWay::Pels);
            continue;
        }
        EXPECT_NE(plan.way, vpm::GatherWay::Pels);
        EXPECT_GE(plan.blocked + 24, cols.size()) << NameOf(plan.way);
    }
    const std::vector<int> threeToTwo = vpm::NearestIndexTable(0, 1279, 1280, 1920, 0);
    if (vpm::GatherWayAvailable(vpm::GatherWay::Pairs)) {
        EXPECT_EQ(vpm::PlanGather(threeToTwo.data(), threeToTwo.size()).way, vpm::GatherWay::Pairs);
    }
    const std::vector<int> runs = vpm::NearestIndexTable(0, 1899, 1900, 1920, 0);
    EXPECT_EQ(vpm::PlanGather(runs.data(), runs.size()).way, vpm::GatherWay::Runs);
    // Mild compressions take 16 pels a step where the processor has AVX-512.
    if (vpm::GatherWayAvailable(vpm::GatherWay::WideSteps)) {
        for (const int64_t tw : {1600, 1000}) {
            const std::vector<int> cols = vpm::NearestIndexTable(0, tw - 1, tw, 1920, 0);
            const vpm::GatherPlan plan = vpm::PlanGather(cols.data(), cols.size());
            EXPECT_EQ(plan.way, vpm::GatherWay::WideSteps) << tw;
            EXPECT_EQ(plan.step, 16u) << tw;
        }
    }
}

// Nearest sampling goes by blocks all along the row but for its end (the
// blocks whose loads would pass the last column read) while the table's
// ratio fits the window: stretches 8 pels, up to 2 : 1 16, up to 4 : 1 32;
// wider compressions and tables in any order do not go by blocks at all.
TEST(BlockedPrefix, CoversNearestTablesThatFitTheWindow) {
    struct Case {
        int64_t tw, sw;
        int window;
        size_t notBlockedAtMost;  // 0: nothing is blocked at all
        bool blocked;
    };
    const Case cases[] = {
        {1920, 1920, 16, 16, true},  {1280, 1920, 16, 16, true}, {960, 1920, 16, 16, true},
        {2560, 1920, 16, 24, true},  {1000, 7, 16, 1000, false}, {640, 1920, 16, 640, false},
        {7, 1920, 16, 7, false},     {1920, 1920, 8, 8, true},   {2560, 1920, 8, 16, true},
        {3840, 1920, 8, 16, true},   {1280, 1920, 8, 0, false},  {640, 1920, 32, 24, true},
        {480, 1920, 32, 24, true},   {960, 1920, 32, 24, true},  {394, 1920, 32, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tw << " from " << c.sw << ", window " << c.window);
        const std::vector<int> cols = vpm::NearestIndexTable(0, c.tw - 1, c.tw, c.sw, 0);
        const size_t blocked = vpm::BlockedPrefix(cols.data(), cols.size(), c.window);
        EXPECT_EQ(blocked % 8, 0u);
        if (c.blocked) {
            EXPECT_GE(blocked + c.notBlockedAtMost, cols.size());
        } else if (7 * c.sw >= c.window * c.tw) {
            // Any eight target pels reach over at least 7·sw/tw source pels.
            EXPECT_EQ(blocked, 0u);
        }
    }
    const std::vector<int> backwards{15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    for (const int window : {8, 16, 32}) EXPECT_EQ(vpm::BlockedPrefix(backwards.data(), backwards.size(), window), 0u);
}

// 3 : 2 tables go by pairs all along but for a first pel (when the table
// starts in the middle of a pair) and a tail under 8; no other table does,
// not even one that is 3 : 2 for a long stretch and then slips a pel.
TEST(ThreeToTwoSpan, CoversThreeToTwoTablesAndNoOthers) {
    struct Case {
        Axis x;
        size_t begin;  // where the pairs start; unused for other tables
        bool paired;
    };
    const Case cases[] = {
        {Whole(1280, 1920), 0, true},
        {Whole(20, 30), 0, true},
        {Whole(300, 450, 37), 0, true},
        {Axis{1280, 1920, 0, 37, 1279}, 1, true},
        {Axis{1280, 1920, 0, 38, 1279}, 0, true},
        {Axis{1280, 1920, 0, 0, 900}, 0, true},
        {Whole(1920, 1920), 0, false},
        {Whole(1271, 1920), 0, false},
        {Whole(1281, 1920), 0, false},
        {Whole(1706, 2560), 0, false},
        {Whole(960, 1920), 0, false},
        {Whole(2560, 1920), 0, false},
        {Whole(14, 21), 0, false},  // too short to be worth it
    };
    for (const Case& c : cases) {
        const std::vector<int> cols = vpm::NearestIndexTable(c.x.lo, c.x.hi, c.x.tw, c.x.sw, c.x.s0);
        const vpm::PairSpan span = vpm::ThreeToTwoSpan(cols.data(), cols.size());
        SCOPED_TRACE(testing::Message() << c.x.tw << " from " << c.x.sw << ", pels " << c.x.lo << " .. " << c.x.hi);
        if (!c.paired) {
            EXPECT_TRUE(span.empty());
            continue;
        }
        EXPECT_EQ(span.begin, c.begin);
        EXPECT_GT(span.end, span.begin);
        EXPECT_EQ((span.end - span.begin) % 8, 0u);
        EXPECT_LE(span.end, cols.size());
        EXPECT_GT(span.end + 8, cols.size());
    }
}

// The pair way against the model at every phase, source offset and tail
// length, on source rows holding only the pels the table reads.
TEST(StretchCopy, ThreeToTwoRowsByPairsMatchTheModel) {
    if (!vpm::GatherWayAvailable(vpm::GatherWay::Pairs)) GTEST_SKIP() << "this processor has no AVX2";
    const auto byPairs = [](const int* cols, size_t n) { return vpm::PlanGatherWay(vpm::GatherWay::Pairs, cols, n); };
    for (int64_t tw = 20; tw <= 60; tw += 2)
        for (int64_t lo : {0, 1, 2, 3})
            for (int64_t s0 : {0, 5}) {
                const KernelCase c{"pairs", Axis{tw, tw * 3 / 2, s0, lo, tw - 1}, Whole(2, 2), 0, 0, 0, 0};
                SCOPED_TRACE(testing::Message() << tw << " from " << tw * 3 / 2 << ", pels " << lo << " on, from "
                                                << s0);
                const std::vector<int> cols = vpm::NearestIndexTable(lo, tw - 1, tw, tw * 3 / 2, s0);
                ASSERT_FALSE(vpm::ThreeToTwoSpan(cols.data(), cols.size()).empty());
                ExpectRowMatchesModel(c, byPairs);
            }
}

// Rows laid out so that a library row copy would start its target a few
// bytes past its source within a page: the kernel builds those rows
// itself, and they hold the same pels.
TEST(StretchCopy, RowsPlacedForTheSlowLibraryCopyAreStillExact) {
    constexpr int kWidth = 1920, kRows = 3;
    for (const int apart : {4, 16, 32, 60, 64, 0}) {
        // One page-aligned block: the source at its start, the target
        // `apart` bytes past a page boundary further on.
        const size_t srcPels = static_cast<size_t>(kWidth) * kRows;
        const size_t dstStart = (srcPels * sizeof(uint32_t) / vpm::kPageBytes + 1) * vpm::kPageBytes + apart;
        std::vector<uint32_t, vpm::PageAlignedAllocator<uint32_t>> block(dstStart / sizeof(uint32_t) + srcPels,
                                                                         kUntouched);
        for (int y = 0; y < kRows; ++y)
            for (int x = 0; x < kWidth; ++x) block[static_cast<size_t>(y) * kWidth + x] = SourcePel(x, y);
        uint32_t* dst = block.data() + dstStart / sizeof(uint32_t);
        std::vector<int> cols(kWidth);
        for (int x = 0; x < kWidth; ++x) cols[x] = x;
        const std::vector<int> rows{0, 0, 2};  // the repeat copies a target row onto the next
        vpm::StretchCopy(vpm::ConstPelPlane{block.data(), kWidth}, vpm::PelPlane{dst, kWidth}, 0, cols, 0, rows);
        for (int y = 0; y < kRows; ++y)
            for (int x = 0; x < kWidth; ++x)
                ASSERT_EQ(dst[static_cast<size_t>(y) * kWidth + x], SourcePel(x, rows[y]))
                    << apart << " bytes apart, pel " << x << "," << y;
    }
}

}  // namespace
