// One target row built from one source row through a column table:
// out[c] = in[cols[c]] for every c in [0, n). Stretching repeats columns,
// compressing drops them; either way it is the stretch's inner loop.
//
// How depends on the table, and is worked out once for it (PlanGather):
//  - Window8, Window16, Window32 (AVX2): by blocks of 8 target pels whose
//    sources lie within the 8, 16 or 32 pels from the block's first
//    source; that many pels are loaded and permuted into place, one
//    permutation for each 8 of them. Stretches fit 8, compressions up to
//    2 : 1 16, up to 4 : 1 32.
//  - Steps (AVX2): a compression between 2 : 1 and 7 : 2 by windows of 16
//    source pels too, each giving the 5 to 7 target pels that lie in it:
//    two permutations and a blend for that many pels instead of four and
//    three for 8. Each step stores 8 pels, the ones past its own
//    overwritten by the next step (or, at the row's end, by the pels built
//    one by one).
//  - WideSteps (AVX-512): steps of up to 16 target pels within the 32
//    source pels from the step's first, two 64-byte loads and one
//    two-register permutation a step, for every ratio whose steps hold more
//    than a few pels (up to about 10 : 1): a stretch or a mild compression
//    takes 16 pels a step, where the AVX2 windows take 8 with up to seven
//    permutations and blends. Stores 16 pels a step, the ones past its own
//    overwritten as Steps does.
//  - Singles (AVX2): 8 target pels from 8 loads of single pels, stored
//    together: wider compressions, whose blocks reach over more pels than
//    two cache lines, and tables in any order.
//  - Pairs (AVX2): a table that compresses 3 : 2 all along (target pels 2k
//    and 2k + 1 from source pels 3k and 3k + 1 past some base: a 1920-pel
//    picture into a 1280-pel window) needs no table at all: its eight
//    target pels are four pairs of adjacent source pels, 3 pels apart,
//    which two overlapping loads and one fixed shuffle of 64-bit pairs
//    within each half put in place.
//  - Runs: a table of long runs of consecutive columns (a compression by a
//    few per cent) copies each run as it is.
//  - Pels: one by one, everywhere else (without AVX2, and the pels around
//    the blocks).
// The ways that load more than one pel never read past the largest column
// of the table, nor before its first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vpm {

enum class GatherWay { Pels, Window8, Window16, Window32, Singles, Pairs, Runs, Steps, WideSteps };

// Whether this processor can build rows the given way.
bool GatherWayAvailable(GatherWay way);

// The target pels [begin, end) of a 3 : 2 table that go by pairs: begin is
// 0 or 1 (a table may start in the middle of a pair), end - begin a
// multiple of 8 and end within 8 pels of n. Empty (begin == end) for any
// other table, and for rows too short to be worth it.
struct PairSpan {
    size_t begin = 0;
    size_t end = 0;
    bool empty() const { return begin == end; }
};
PairSpan ThreeToTwoSpan(const int* cols, size_t n);

// How many leading target pels (a multiple of `step`) go by steps of that
// many target pels within `window` source pels, each step's `block` loaded
// columns and stored pels and `window` loaded pels within the table's:
// 16 and 8 for Steps, 32 and 16 for WideSteps.
size_t SteppedPrefix(const int* cols, size_t n, size_t step, int window = 16, size_t block = 8);

// How many leading target pels (a multiple of 8) go by blocks of the given
// window (8, 16 or 32 source pels): every block up to there has all its
// columns in [cols[k], cols[k] + window - 1], and that is no further right
// than the largest column of the whole table, so the block's loads stay
// within the pels the table reads.
size_t BlockedPrefix(const int* cols, size_t n, int window = 16);

struct GatherPlan {
    GatherWay way = GatherWay::Pels;
    size_t blocked = 0;  // Window*, Singles, Steps, WideSteps: the leading target pels built by blocks
    size_t step = 0;     // Steps, WideSteps: target pels a step
    PairSpan pairs;      // Pairs
    struct Run {
        size_t begin, end;  // target pels [begin, end) take cols[begin] on
    };
    std::vector<Run> runs;  // Runs: all of the table
};

// The fastest way this processor has for the table.
GatherPlan PlanGather(const int* cols, size_t n);
// The table built the given way (available here), as far as it fits the
// table: the rest of it pel by pel. For the tests.
GatherPlan PlanGatherWay(GatherWay way, const int* cols, size_t n);

// out[c] = in[cols[c]] for c in [0, n), as the plan for this table says.
// `next` is the source row the caller will build from next (or in itself):
// its pels are fetched into the cache meanwhile, because the processor's
// own prefetcher cannot know which row follows when rows are dropped. in,
// cols and out must not overlap.
void GatherRow(const uint32_t* in, const int* cols, size_t n, const GatherPlan& plan, uint32_t* out,
               const uint32_t* next);

}  // namespace vpm
