/*
 * Hands out page-aligned pel blocks, with a shared countdown that can make one request fail.
 */
#include "platform/graphics/pel_memory.h"

#include <atomic>
#include <new>
#include <string>

#include "platform/base/resource_failure.h"
#include "platform/graphics/page_aligned.h"

namespace vpm {

namespace {
// Blocks to hand out before the one that fails, plus one; 0: none fails.
std::atomic<int> untilFailure{0};
}  // namespace

uint32_t* AllocatePels(size_t count) {
    // A failed exchange reloads n, so concurrent callers each use up one count.
    for (int n = untilFailure.load(); n > 0;)
        if (untilFailure.compare_exchange_weak(n, n - 1)) {
            // After FailPelAllocation(2) the count is 3: the third call takes it from 1 to 0 and
            // throws, later ones pass.
            if (n == 1) throw std::bad_alloc();
            break;
        }
    return PageAlignedAllocator<uint32_t>().allocate(count);
}

void ExitForMissingPels(const char* what, int width, int height) {
    ExitForMissingResource(std::string(what) + " of " + std::to_string(width) + " x " + std::to_string(height) + " pels",
                           "out of memory");
}

void FailPelAllocation(int skipped) { untilFailure.store(skipped + 1); }

}  // namespace vpm
