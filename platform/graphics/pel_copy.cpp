#include "platform/graphics/pel_copy.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/graphics/page_aligned.h"

namespace vpm {

namespace {

constexpr size_t kBouncePels = 1024;  // 4 KiB: stays in the first-level cache

void copyThroughBounce(uint32_t* out, const uint32_t* in, size_t count) {
    alignas(64) thread_local uint32_t bounce[kBouncePels];
    while (count > 0) {
        const size_t n = count < kBouncePels ? count : kBouncePels;
        std::memcpy(bounce, in, n * sizeof(uint32_t));
        std::memcpy(out, bounce, n * sizeof(uint32_t));
        in += n;
        out += n;
        count -= n;
    }
}

}  // namespace

void CopyPels(uint32_t* out, const uint32_t* in, size_t count) {
    const uintptr_t d = (reinterpret_cast<uintptr_t>(out) - reinterpret_cast<uintptr_t>(in)) % kPageBytes;
    if (d != 0 && d < 64)
        copyThroughBounce(out, in, count);
    else
        std::memcpy(out, in, count * sizeof(uint32_t));
}

#if defined(__SSE2__)

void StreamPels(uint32_t* out, const uint32_t* in, size_t count) {
    constexpr size_t kVector = sizeof(__m128i) / sizeof(uint32_t);  // pels in one store
    // Up to the target's first 16-byte boundary in the cache, where the
    // streaming stores may start.
    const size_t misaligned = (reinterpret_cast<uintptr_t>(out) / sizeof(uint32_t)) % kVector;
    size_t head = misaligned ? kVector - misaligned : 0;
    if (head > count) head = count;
    CopyPels(out, in, head);
    out += head;
    in += head;
    count -= head;
    // Four stores a round: a whole 64-byte line goes out at once.
    constexpr size_t kRound = 4 * kVector;
    auto* to = reinterpret_cast<__m128i*>(out);
    const auto* from = reinterpret_cast<const __m128i*>(in);
    const size_t rounds = count / kRound;
    for (size_t i = 0; i < rounds; i++, to += 4, from += 4) {
        const __m128i a = _mm_loadu_si128(from), b = _mm_loadu_si128(from + 1);
        const __m128i c = _mm_loadu_si128(from + 2), e = _mm_loadu_si128(from + 3);
        _mm_stream_si128(to, a);
        _mm_stream_si128(to + 1, b);
        _mm_stream_si128(to + 2, c);
        _mm_stream_si128(to + 3, e);
    }
    const size_t done = rounds * kRound;
    CopyPels(out + done, in + done, count - done);
}

void FinishStreamedPels() { _mm_sfence(); }

#else

// Without streaming stores the cached copy is the one there is.
void StreamPels(uint32_t* out, const uint32_t* in, size_t count) { CopyPels(out, in, count); }
void FinishStreamedPels() {}

#endif

}  // namespace vpm
