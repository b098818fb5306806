// One target row built from one source row through a column table:
// out[c] = in[cols[c]] for every c in [0, n). Stretching repeats columns,
// compressing drops them; either way it is the stretch's inner loop.
//
// With AVX2 (in a GCC build) the row goes by blocks of 8 target pels: the
// block's sources lie within the 16 pels from its first source, so two
// loads and a permutation build the block. Otherwise, pel by pel.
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

// out[c] = in[cols[c]] for c in [0, n), the first `blocked` pels (from
// BlockedPrefix for this table) by blocks where the processor can. `next`
// is the source row the caller will build from next (or in itself): its
// pels are fetched into the cache meanwhile, because the processor's own
// prefetcher cannot know which row follows when rows are dropped. in, cols
// and out must not overlap.
void GatherRow(const uint32_t* in, const int* cols, size_t n, size_t blocked, uint32_t* out, const uint32_t* next);

// The two ways GatherRow chooses between, for the tests. The AVX2 one may
// only be called where GatherRowAvx2Available().
void GatherRowPortable(const uint32_t* in, const int* cols, size_t n, size_t blocked, uint32_t* out,
                       const uint32_t* next);
bool GatherRowAvx2Available();
void GatherRowAvx2(const uint32_t* in, const int* cols, size_t n, size_t blocked, uint32_t* out,
                   const uint32_t* next);

}  // namespace vpm
