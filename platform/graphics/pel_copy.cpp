#include "platform/graphics/pel_copy.h"

#include <cstring>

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

}  // namespace vpm
