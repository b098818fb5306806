// One target row built from one source row through a column table:
// out[c] = in[cols[c]] for every c in [0, n). Stretching repeats columns,
// compressing drops them; either way it is the stretch's inner loop.
//
// With AVX2 (in a GCC build) the row goes by blocks of 8 target pels: the
// block's sources lie within the 16 pels from its first source, so two
// loads and a permutation build the block. Otherwise, pel by pel.
//
// A table that compresses 3 : 2 all along (target pels 2k and 2k + 1 from
// source pels 3k and 3k + 1 past some base: a 1920-pel picture into a
// 1280-pel window) needs no table at all: its eight target pels are four
// pairs of adjacent source pels, 3 pels apart, which two overlapping
// loads and one fixed shuffle of 64-bit pairs within each half put in
// place. The general block's two lane-crossing permutations cost about
// three times as much and leave the copy bound by them, not by memory.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vpm {

// How many leading target pels (a multiple of 8) go by blocks: every block
// up to there has all its columns in [cols[k], cols[k] + 15], and
// cols[k] + 15 is no further right than the largest column of the whole
// table, so the block's two loads stay within the pels the table reads.
// Tables of nearest sampling pass for every ratio up to 2 : 1; others
// (wider compressions, columns in any order) simply get fewer blocks.
size_t BlockedPrefix(const int* cols, size_t n);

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

// out[c] = in[cols[c]] for c in [0, n), the first `blocked` pels (from
// BlockedPrefix for this table) by blocks where the processor can. `next`
// is the source row the caller will build from next (or in itself): its
// pels are fetched into the cache meanwhile, because the processor's own
// prefetcher cannot know which row follows when rows are dropped. in, cols
// and out must not overlap.
// With a non-empty `pairs` (ThreeToTwoSpan for this table) the row goes by
// pairs there and pel by pel around it; `blocked` is not used then.
void GatherRow(const uint32_t* in, const int* cols, size_t n, size_t blocked, PairSpan pairs, uint32_t* out,
               const uint32_t* next);

// The two ways GatherRow chooses between, for the tests. The AVX2 one may
// only be called where GatherRowAvx2Available().
void GatherRowPortable(const uint32_t* in, const int* cols, size_t n, size_t blocked, uint32_t* out,
                       const uint32_t* next);
bool GatherRowAvx2Available();
void GatherRowAvx2(const uint32_t* in, const int* cols, size_t n, size_t blocked, uint32_t* out,
                   const uint32_t* next);
// The pair way, likewise only where GatherRowAvx2Available().
void GatherRowPairsAvx2(const uint32_t* in, const int* cols, size_t n, PairSpan pairs, uint32_t* out,
                        const uint32_t* next);

}  // namespace vpm
