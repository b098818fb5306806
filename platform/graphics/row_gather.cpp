#include "platform/graphics/row_gather.h"

#include <algorithm>
#include <cstring>

#include "platform/graphics/pel_copy.h"

// The blocks use the AVX2 intrinsics in functions compiled for AVX2 alone,
// chosen at run time; other processors build every row pel by pel.
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define VORTANE_GATHER_BLOCKS 1
#include <immintrin.h>
#endif

namespace vpm {

namespace {

constexpr size_t kBlock = 8;        // target pels per block: one 32-byte vector
constexpr size_t kLinePels = 16;    // pels in a 64-byte cache line
constexpr size_t kMinRunPels = 64;  // a table goes by runs when they are this long on average
constexpr size_t kWideBlock = 16;   // target pels per wide step at most: one 64-byte vector
constexpr int kWideWindow = 32;     // source pels a wide step reaches over: two such vectors
constexpr double kWideStepCost = 6.0;  // a wide step's cost in PlanGather's units (bench/row_gather_bench)

// The plain loop; restrict tells the compiler that storing a pel cannot
// change a column or a source pel.
void GatherPels(const uint32_t* __restrict in, const int* __restrict cols, size_t from, size_t n,
                uint32_t* __restrict out) {
    for (size_t c = from; c < n; ++c) out[c] = in[cols[c]];
}

std::vector<GatherPlan::Run> RunsOf(const int* cols, size_t n) {
    std::vector<GatherPlan::Run> runs;
    for (size_t c = 0; c < n;) {
        size_t end = c + 1;
        while (end < n && cols[end] == cols[end - 1] + 1) ++end;
        runs.push_back(GatherPlan::Run{c, end});
        c = end;
    }
    return runs;
}

void GatherRuns(const uint32_t* in, const int* cols, const std::vector<GatherPlan::Run>& runs, uint32_t* out) {
    for (const GatherPlan::Run& r : runs) CopyPels(out + r.begin, in + cols[r.begin], r.end - r.begin);
}

#ifdef VORTANE_GATHER_BLOCKS

bool HasAvx2() {
    static const bool available = __builtin_cpu_supports("avx2");
    return available;
}
bool HasAvx512() {
    static const bool available = __builtin_cpu_supports("avx512f");
    return available;
}

// Fetches the lines of [from, to] of the next row.
inline void FetchNext(const uint32_t* next, int from, int to) {
    for (int p = from; p <= to; p += static_cast<int>(kLinePels))
        _mm_prefetch(reinterpret_cast<const char*>(next + p), _MM_HINT_T0);
}

// Two ways to take each lane from a or b, each the faster one where it is
// used (bench/row_gather_bench): by the selector's top bit (a shift of the
// offsets and a float blend), for the three choices of Window32; by
// comparing the offsets' bit (as the compiler builds a two-vector shuffle),
// for the one of Window16 and Steps.
__attribute__((target("avx2"))) inline __m256i ChooseBySign(__m256i a, __m256i b, __m256i selector) {
    return _mm256_castps_si256(
        _mm256_blendv_ps(_mm256_castsi256_ps(a), _mm256_castsi256_ps(b), _mm256_castsi256_ps(selector)));
}
__attribute__((target("avx2"))) inline __m256i Choose(__m256i a, __m256i b, __m256i offsets, int bit) {
    const __m256i set = _mm256_set1_epi32(bit);
    return _mm256_blendv_epi8(a, b, _mm256_cmpeq_epi32(_mm256_and_si256(offsets, set), set));
}

// The eight pels from s on, each lane taking the one its offset's low
// three bits name.
__attribute__((target("avx2"))) inline __m256i Permuted(const uint32_t* s, __m256i offsets) {
    return _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s)), offsets);
}

// Blocks whose eight sources lie within Window pels from the first: the
// window loaded as Window / 8 vectors, each permuted by the offsets' low
// three bits, and the right one chosen by their higher bits. The kernels
// start on a cache line: where their loops happened to lie in the code
// changed their speed by a third.
template <int Window>
__attribute__((target("avx2"), aligned(64))) void GatherWindows(const uint32_t* __restrict in,
                                                                const int* __restrict cols, size_t blocked,
                                                                uint32_t* __restrict out, const uint32_t* next) {
    for (size_t c = 0; c < blocked; c += kBlock) {
        const int first = cols[c];
        FetchNext(next, first, first + Window - 1);
        const __m256i offsets = _mm256_sub_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(cols + c)),
                                                 _mm256_set1_epi32(first));
        const uint32_t* s = in + first;
        __m256i pels = Permuted(s, offsets);
        if constexpr (Window >= 16) pels = Choose(pels, Permuted(s + 8, offsets), offsets, 8);
        if constexpr (Window >= 32) {
            const __m256i upper =
                ChooseBySign(Permuted(s + 16, offsets), Permuted(s + 24, offsets), _mm256_slli_epi32(offsets, 28));
            pels = ChooseBySign(pels, upper, _mm256_slli_epi32(offsets, 27));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + c), pels);
    }
}

// Steps of `step` target pels whose sources lie within the 16 pels from
// the first: the permutations and the blend of a Window16 block; the lanes
// past the step are written and then overwritten by the next step.
__attribute__((target("avx2"), aligned(64))) void GatherSteps(const uint32_t* __restrict in,
                                                              const int* __restrict cols, size_t step, size_t blocked,
                                                              uint32_t* __restrict out, const uint32_t* next) {
    for (size_t c = 0; c < blocked; c += step) {
        const int first = cols[c];
        _mm_prefetch(reinterpret_cast<const char*>(next + first), _MM_HINT_T0);
        const __m256i offsets = _mm256_sub_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(cols + c)),
                                                 _mm256_set1_epi32(first));
        const uint32_t* s = in + first;
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + c),
                            Choose(Permuted(s, offsets), Permuted(s + 8, offsets), offsets, 8));
    }
}

// Steps of `step` (up to 16) target pels whose sources lie within the 32
// pels from the first: both halves of the window loaded and one
// permutation across the two; the lanes past the step are written and then
// overwritten by the next step.
__attribute__((target("avx512f"), aligned(64))) void GatherWideSteps(const uint32_t* __restrict in,
                                                                  const int* __restrict cols, size_t step,
                                                                  size_t blocked, uint32_t* __restrict out,
                                                                  const uint32_t* next) {
    for (size_t c = 0; c < blocked; c += step) {
        const int first = cols[c];
        _mm_prefetch(reinterpret_cast<const char*>(next + first), _MM_HINT_T0);
        _mm_prefetch(reinterpret_cast<const char*>(next + first + kLinePels), _MM_HINT_T0);
        const __m512i offsets = _mm512_sub_epi32(_mm512_loadu_si512(cols + c), _mm512_set1_epi32(first));
        const uint32_t* s = in + first;
        _mm512_storeu_si512(out + c, _mm512_permutex2var_epi32(_mm512_loadu_si512(s), offsets,
                                                               _mm512_loadu_si512(s + kLinePels)));
    }
}

// Blocks of eight single loads, stored as one vector.
__attribute__((target("avx2"), aligned(64))) void GatherSingles(const uint32_t* __restrict in,
                                                                const int* __restrict cols, size_t blocked,
                                                                uint32_t* __restrict out, const uint32_t* next) {
    for (size_t c = 0; c < blocked; c += kBlock) {
        const int* k = cols + c;
        // The line of the block's first source and of its fifth: most
        // lines of a compression up to 8 : 1, and the processor's own
        // prefetcher takes the rest once it sees the row read in order.
        _mm_prefetch(reinterpret_cast<const char*>(next + k[0]), _MM_HINT_T0);
        _mm_prefetch(reinterpret_cast<const char*>(next + k[4]), _MM_HINT_T0);
        __m128i low = _mm_cvtsi32_si128(static_cast<int>(in[k[0]]));
        low = _mm_insert_epi32(low, static_cast<int>(in[k[1]]), 1);
        low = _mm_insert_epi32(low, static_cast<int>(in[k[2]]), 2);
        low = _mm_insert_epi32(low, static_cast<int>(in[k[3]]), 3);
        __m128i high = _mm_cvtsi32_si128(static_cast<int>(in[k[4]]));
        high = _mm_insert_epi32(high, static_cast<int>(in[k[5]]), 1);
        high = _mm_insert_epi32(high, static_cast<int>(in[k[6]]), 2);
        high = _mm_insert_epi32(high, static_cast<int>(in[k[7]]), 3);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + c), _mm256_set_m128i(high, low));
    }
}

// Eight target pels from the eleven source pels s[0 .. 10]: the pairs
// (0, 1), (3, 4), (6, 7), (9, 10). As four 64-bit pairs, the load at s
// holds the first in its lower half's first slot and the third in its
// upper half's second, the load at s + 3 the second and the fourth
// likewise; one in-half shuffle takes the four. Pels only pass through
// the lanes, no arithmetic touches them, so every bit pattern survives.
__attribute__((target("avx2"), aligned(64))) void GatherPairs(const uint32_t* __restrict s, size_t blocks,
                                                              uint32_t* __restrict out, const uint32_t* next) {
    for (size_t b = 0; b < blocks; ++b) {
        const size_t from = b * 12;
        _mm_prefetch(reinterpret_cast<const char*>(next + from), _MM_HINT_T0);
        const __m256d first = _mm256_loadu_pd(reinterpret_cast<const double*>(s + from));
        const __m256d second = _mm256_loadu_pd(reinterpret_cast<const double*>(s + from + 3));
        _mm256_storeu_pd(reinterpret_cast<double*>(out + b * kBlock), _mm256_shuffle_pd(first, second, 0b1100));
    }
}

#else

bool HasAvx2() { return false; }
bool HasAvx512() { return false; }

#endif

}  // namespace

bool GatherWayAvailable(GatherWay way) {
    if (way == GatherWay::WideSteps) return HasAvx512();
    return way == GatherWay::Pels || way == GatherWay::Runs || HasAvx2();
}

PairSpan ThreeToTwoSpan(const int* cols, size_t n) {
    if (n < 2 * kBlock) return PairSpan{};
    for (size_t begin = 0; begin < 2; ++begin) {
        // Target pel begin + i takes base + 3·(i / 2) + i % 2.
        const int64_t base = cols[begin];
        size_t k = begin;
        for (; k < n; ++k) {
            const auto i = static_cast<int64_t>(k - begin);
            if (cols[k] != base + 3 * (i / 2) + i % 2) break;
        }
        const size_t end = begin + (k - begin) / kBlock * kBlock;
        if (end > begin && end + kBlock > n) return PairSpan{begin, end};
    }
    return PairSpan{};
}

size_t SteppedPrefix(const int* cols, size_t n, size_t step, int window, size_t block) {
    if (n < block || step == 0 || step > block) return 0;
    const int64_t last = *std::max_element(cols, cols + n);
    size_t c = 0;
    for (; c + block <= n; c += step) {
        const int64_t first = cols[c];
        if (first + window - 1 > last) break;
        bool inside = true;
        for (size_t j = 1; j < step; ++j) {
            const int64_t d = cols[c + j] - first;
            inside = inside && d >= 0 && d < window;
        }
        if (!inside) break;
    }
    return c;
}

// Whole blocks are steps of a block each.
size_t BlockedPrefix(const int* cols, size_t n, int window) { return SteppedPrefix(cols, n, kBlock, window, kBlock); }

GatherPlan PlanGatherWay(GatherWay way, const int* cols, size_t n) {
    GatherPlan plan;
    if (!GatherWayAvailable(way)) return plan;
    plan.way = way;
    switch (way) {
        case GatherWay::Pels: break;
        case GatherWay::Window8: plan.blocked = BlockedPrefix(cols, n, 8); break;
        case GatherWay::Window16: plan.blocked = BlockedPrefix(cols, n, 16); break;
        case GatherWay::Window32: plan.blocked = BlockedPrefix(cols, n, 32); break;
        case GatherWay::Singles: plan.blocked = n / kBlock * kBlock; break;
        case GatherWay::Pairs: plan.pairs = ThreeToTwoSpan(cols, n); break;
        case GatherWay::Runs: plan.runs = RunsOf(cols, n); break;
        case GatherWay::Steps:
            // The longest step that goes nearly all along the row; the one
            // pel long if none does.
            for (plan.step = kBlock - 1; plan.step >= 1; --plan.step) {
                plan.blocked = SteppedPrefix(cols, n, plan.step);
                if (plan.blocked + 2 * kBlock >= n || plan.step == 1) break;
            }
            break;
        case GatherWay::WideSteps:
            for (plan.step = kWideBlock; plan.step >= 1; --plan.step) {
                plan.blocked = SteppedPrefix(cols, n, plan.step, kWideWindow, kWideBlock);
                if (plan.blocked + 2 * kWideBlock >= n || plan.step == 1) break;
            }
            break;
    }
    return plan;
}

GatherPlan PlanGather(const int* cols, size_t n) {
    // Runs when they are long: counted before any is kept.
    size_t breaks = 0;
    for (size_t c = 1; c < n; ++c) breaks += cols[c] != cols[c - 1] + 1;
    if ((breaks + 1) * kMinRunPels <= n) return PlanGatherWay(GatherWay::Runs, cols, n);
    if (!HasAvx2() || n < kBlock) return GatherPlan{};
    if (!ThreeToTwoSpan(cols, n).empty()) return PlanGatherWay(GatherWay::Pairs, cols, n);

    // The windows that fit the table, in one pass.
    const int64_t last = *std::max_element(cols, cols + n);
    constexpr int kWindows[] = {8, 16, 32};
    size_t blocked[3] = {0, 0, 0};
    bool going[3] = {true, true, true};
    for (size_t c = 0; c + kBlock <= n && (going[0] || going[1] || going[2]); c += kBlock) {
        const int64_t first = cols[c];
        int64_t low = 0, high = 0;
        for (size_t j = 1; j < kBlock; ++j) {
            low = std::min<int64_t>(low, cols[c + j] - first);
            high = std::max<int64_t>(high, cols[c + j] - first);
        }
        for (int w = 0; w < 3; ++w) {
            going[w] = going[w] && low >= 0 && high < kWindows[w] && first + kWindows[w] - 1 <= last;
            if (going[w]) blocked[w] = c + kBlock;
        }
    }
    // The longest steps that fit, from the table's mean step: 16 source
    // pels hold about 15 / (mean step) + 1 target pels.
    GatherPlan steps;
    steps.way = GatherWay::Steps;
    const double mean = static_cast<double>(last - cols[0]) / static_cast<double>(n - 1);
    for (steps.step = std::min<size_t>(kBlock - 1, static_cast<size_t>(15 / std::max(mean, 1.0)) + 1);
         steps.step >= 2; --steps.step) {
        steps.blocked = SteppedPrefix(cols, n, steps.step);
        if (steps.blocked + 2 * kBlock >= n) break;
    }

    // The longest wide steps that fit likewise, for compressions: 32 source
    // pels hold about 31 / (mean step) + 1 target pels. (Stretches by wide
    // steps measured slower than by windows of 8.)
    GatherPlan wide;
    wide.way = GatherWay::WideSteps;
    if (HasAvx512() && n >= kWideBlock && mean > 1.0) {
        for (wide.step = std::min<size_t>(kWideBlock, static_cast<size_t>(31 / std::max(mean, 1.0)) + 1);
             wide.step >= 2; --wide.step) {
            wide.blocked = SteppedPrefix(cols, n, wide.step, kWideWindow, kWideBlock);
            if (wide.blocked + 2 * kWideBlock >= n) break;
        }
    }

    // Of the ways that build nearly all of the row, the cheapest a pel: in
    // lane operations a block (loads, permutations, blends) over its pels,
    // as measured on current x86 processors (bench/row_gather_bench).
    struct Candidate {
        GatherWay way;
        size_t blocked, step;
        double cost;
    };
    const Candidate candidates[] = {
        {GatherWay::Window8, blocked[0], 0, 0.26},
        {GatherWay::Window16, blocked[1], 0, 0.39},
        {GatherWay::Window32, blocked[2], 0, 0.70},
        {GatherWay::Steps, steps.step >= 2 ? steps.blocked : 0, steps.step, 3.1 / static_cast<double>(steps.step)},
        {GatherWay::WideSteps, wide.step >= 2 ? wide.blocked : 0, wide.step,
         kWideStepCost / static_cast<double>(std::max<size_t>(wide.step, 1))},
        {GatherWay::Singles, n / kBlock * kBlock, 0, 0.90},
    };
    const Candidate* best = &candidates[5];
    for (const Candidate& c : candidates)
        if (c.blocked > 0 && c.blocked + 2 * (c.way == GatherWay::WideSteps ? kWideBlock : kBlock) >= n &&
            c.cost < best->cost)
            best = &c;
    GatherPlan plan;
    plan.way = best->way;
    plan.blocked = best->blocked;
    plan.step = best->step;
    return plan;
}

void GatherRow(const uint32_t* in, const int* cols, size_t n, const GatherPlan& plan, uint32_t* out,
               const uint32_t* next) {
#ifdef VORTANE_GATHER_BLOCKS
    // A plan names these ways only where the processor has AVX2.
    switch (plan.way) {
        case GatherWay::Window8: GatherWindows<8>(in, cols, plan.blocked, out, next); break;
        case GatherWay::Window16: GatherWindows<16>(in, cols, plan.blocked, out, next); break;
        case GatherWay::Window32: GatherWindows<32>(in, cols, plan.blocked, out, next); break;
        case GatherWay::Singles: GatherSingles(in, cols, plan.blocked, out, next); break;
        case GatherWay::Steps: GatherSteps(in, cols, plan.step, plan.blocked, out, next); break;
        case GatherWay::WideSteps: GatherWideSteps(in, cols, plan.step, plan.blocked, out, next); break;
        case GatherWay::Pairs:
            if (!plan.pairs.empty()) {
                const PairSpan pairs = plan.pairs;
                GatherPels(in, cols, 0, pairs.begin, out);
                const int first = cols[pairs.begin];
                GatherPairs(in + first, (pairs.end - pairs.begin) / kBlock, out + pairs.begin, next + first);
                GatherPels(in, cols, pairs.end, n, out);
                return;
            }
            break;
        default: break;
    }
#else
    (void)next;
#endif
    if (plan.way == GatherWay::Runs)
        GatherRuns(in, cols, plan.runs, out);
    else
        GatherPels(in, cols, plan.blocked, n, out);
}

}  // namespace vpm
