// Pel runs copied exactly whatever the place of the two rows within a page,
// through the buffer where the target lies just past the source, and of
// any length (more than the buffer holds too).
#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <numeric>
#include <vector>

#include "platform/graphics/page_aligned.h"
#include "platform/graphics/pel_copy.h"

namespace {

TEST(CopyPels, CopiesExactlyAtEveryPlaceAndLength) {
    std::vector<uint32_t, vpm::PageAlignedAllocator<uint32_t>> source(4096), target(4096 + vpm::kPageBytes);
    std::iota(source.begin(), source.end(), 0x01000000u);
    // Target offsets from the source within a page, in pels: the aliasing
    // ones (1 .. 15: 4 .. 60 bytes) and some far ones.
    for (size_t offset : {0u, 1u, 4u, 15u, 16u, 17u, 100u, 1023u}) {
        for (size_t count : {0u, 1u, 7u, 1024u, 1025u, 3000u}) {
            SCOPED_TRACE(testing::Message() << "offset " << offset << " count " << count);
            std::fill(target.begin(), target.end(), 0xDEADBEEFu);
            vpm::CopyPels(target.data() + offset, source.data(), count);
            for (size_t i = 0; i < offset; i++) ASSERT_EQ(target[i], 0xDEADBEEFu) << "before the run, at " << i;
            for (size_t i = 0; i < count; i++) ASSERT_EQ(target[offset + i], source[i]) << "at " << i;
            ASSERT_EQ(target[offset + count], 0xDEADBEEFu) << "past the run";
        }
    }
}

}  // namespace
