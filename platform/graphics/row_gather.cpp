#include "platform/graphics/row_gather.h"

#include <algorithm>
#include <cstring>

// The blocks use GCC's vector extensions (__builtin_shuffle with an index
// vector, which clang lacks); elsewhere every row goes pel by pel.
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__) && !defined(__clang__)
#define VORTANE_GATHER_BLOCKS 1
#endif

namespace vpm {

namespace {

constexpr size_t kBlock = 8;    // target pels per block: one 32-byte vector
constexpr int64_t kWindow = 16;  // source pels a block may draw from: two vectors

// The plain loop; restrict tells the compiler that storing a pel cannot
// change a column or a source pel.
void GatherPels(const uint32_t* __restrict in, const int* __restrict cols, size_t from, size_t n,
                uint32_t* __restrict out) {
    for (size_t c = from; c < n; ++c) out[c] = in[cols[c]];
}

#ifdef VORTANE_GATHER_BLOCKS
// The compiler's own vector types: __builtin_shuffle with an index vector
// becomes two permutations and a blend under AVX2.
__attribute__((target("avx2"))) void GatherBlocks(const uint32_t* __restrict in, const int* __restrict cols,
                                                  size_t blocked, uint32_t* __restrict out, const uint32_t* next) {
    using Pels = uint32_t __attribute__((vector_size(kBlock * sizeof(uint32_t))));
    for (size_t c = 0; c < blocked; c += kBlock) {
        const int first = cols[c];
        __builtin_prefetch(next + first);
        Pels index, low, high;
        std::memcpy(&index, cols + c, sizeof index);
        index -= static_cast<uint32_t>(first);  // 0 .. 15: low is 0 .. 7, high 8 .. 15
        std::memcpy(&low, in + first, sizeof low);
        std::memcpy(&high, in + first + kBlock, sizeof high);
        const Pels pels = __builtin_shuffle(low, high, index);
        std::memcpy(out + c, &pels, sizeof pels);
    }
}

// Eight target pels from the eleven source pels s[0 .. 10]: the pairs
// (0, 1), (3, 4), (6, 7), (9, 10). As four 64-bit pairs, the load at s
// holds the first in its lower half's first slot and the third in its
// upper half's second, the load at s + 3 the second and the fourth
// likewise; one in-half shuffle (vshufpd, which the compiler picks for
// this pattern on double lanes) takes the four. Pels only pass through
// the lanes, no arithmetic touches them, so every bit pattern survives.
__attribute__((target("avx2"))) void GatherPairs(const uint32_t* __restrict s, size_t blocks,
                                                 uint32_t* __restrict out, const uint32_t* next) {
    using Pairs = double __attribute__((vector_size(4 * sizeof(double))));
    using Select = long long __attribute__((vector_size(4 * sizeof(long long))));
    for (size_t b = 0; b < blocks; ++b) {
        const size_t from = b * 12;
        __builtin_prefetch(next + from);
        Pairs first, second;
        std::memcpy(&first, s + from, sizeof first);
        std::memcpy(&second, s + from + 3, sizeof second);
        const Pairs pels = __builtin_shuffle(first, second, Select{0, 4, 3, 7});
        std::memcpy(out + b * kBlock, &pels, sizeof pels);
    }
}
#endif

}  // namespace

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

size_t BlockedPrefix(const int* cols, size_t n) {
    if (n < kBlock) return 0;
    const int64_t last = *std::max_element(cols, cols + n);
    size_t c = 0;
    for (; c + kBlock <= n; c += kBlock) {
        const int64_t first = cols[c];
        if (first + kWindow - 1 > last) break;
        bool inside = true;
        for (size_t j = 1; j < kBlock; ++j) {
            const int64_t d = cols[c + j] - first;
            inside = inside && d >= 0 && d < kWindow;
        }
        if (!inside) break;
    }
    return c;
}

void GatherRowPortable(const uint32_t* in, const int* cols, size_t n, size_t, uint32_t* out, const uint32_t*) {
    GatherPels(in, cols, 0, n, out);
}

#ifdef VORTANE_GATHER_BLOCKS
bool GatherRowAvx2Available() {
    static const bool available = __builtin_cpu_supports("avx2");
    return available;
}

void GatherRowAvx2(const uint32_t* in, const int* cols, size_t n, size_t blocked, uint32_t* out,
                   const uint32_t* next) {
    GatherBlocks(in, cols, blocked, out, next);
    GatherPels(in, cols, blocked, n, out);
}

void GatherRowPairsAvx2(const uint32_t* in, const int* cols, size_t n, PairSpan pairs, uint32_t* out,
                        const uint32_t* next) {
    GatherPels(in, cols, 0, pairs.begin, out);
    const int first = cols[pairs.begin];
    GatherPairs(in + first, (pairs.end - pairs.begin) / kBlock, out + pairs.begin, next + first);
    GatherPels(in, cols, pairs.end, n, out);
}
#else
bool GatherRowAvx2Available() { return false; }
void GatherRowAvx2(const uint32_t* in, const int* cols, size_t n, size_t blocked, uint32_t* out,
                   const uint32_t* next) {
    GatherRowPortable(in, cols, n, blocked, out, next);
}
void GatherRowPairsAvx2(const uint32_t* in, const int* cols, size_t n, PairSpan, uint32_t* out,
                        const uint32_t* next) {
    GatherRowPortable(in, cols, n, 0, out, next);
}
#endif

void GatherRow(const uint32_t* in, const int* cols, size_t n, size_t blocked, PairSpan pairs, uint32_t* out,
               const uint32_t* next) {
    if (!GatherRowAvx2Available())
        GatherRowPortable(in, cols, n, blocked, out, next);
    else if (!pairs.empty())
        GatherRowPairsAvx2(in, cols, n, pairs, out, next);
    else
        GatherRowAvx2(in, cols, n, blocked, out, next);
}

}  // namespace vpm
