// Pel runs copied exactly whatever the place of the two rows within a page,
// through the buffer where the target lies just past the source, and of
// any length (more than the buffer holds too); the same for runs streamed
// past the caches, whose target may start anywhere within a 16-byte store
// and end with part of one.
#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <numeric>
#include <string>
#include <vector>

#include "platform/graphics/page_aligned.h"
#include "platform/graphics/pel_copy.h"

namespace {

struct CopyKind {
    const char* name;
    void (*copy)(uint32_t* out, const uint32_t* in, size_t count);
};

void Streamed(uint32_t* out, const uint32_t* in, size_t count) {
    vpm::StreamPels(out, in, count);
    vpm::FinishStreamedPels();
}

class PelRunCopy : public ::testing::TestWithParam<CopyKind> {};

TEST_P(PelRunCopy, CopiesExactlyAtEveryPlaceAndLength) {
    std::vector<uint32_t, vpm::PageAlignedAllocator<uint32_t>> source(4096 + 4), target(4096 + vpm::kPageBytes);
    std::iota(source.begin(), source.end(), 0x01000000u);
    // Target offsets from the source within a page, in pels: the aliasing
    // ones (1 .. 15: 4 .. 60 bytes), some far ones, and each place within
    // a 16-byte store (0 .. 3, 17, 1023); source offsets likewise.
    for (size_t from : {0u, 1u, 3u}) {
        for (size_t offset : {0u, 1u, 2u, 3u, 4u, 15u, 16u, 17u, 100u, 1023u}) {
            for (size_t count : {0u, 1u, 3u, 4u, 7u, 16u, 17u, 63u, 1024u, 1025u, 3000u}) {
                SCOPED_TRACE(testing::Message() << "from " << from << " offset " << offset << " count " << count);
                std::fill(target.begin(), target.end(), 0xDEADBEEFu);
                GetParam().copy(target.data() + offset, source.data() + from, count);
                for (size_t i = 0; i < offset; i++) ASSERT_EQ(target[i], 0xDEADBEEFu) << "before the run, at " << i;
                for (size_t i = 0; i < count; i++) ASSERT_EQ(target[offset + i], source[from + i]) << "at " << i;
                ASSERT_EQ(target[offset + count], 0xDEADBEEFu) << "past the run";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, PelRunCopy,
                         ::testing::Values(CopyKind{"Cached", vpm::CopyPels}, CopyKind{"Streamed", Streamed}),
                         [](const ::testing::TestParamInfo<CopyKind>& param) { return std::string(param.param.name); });

}  // namespace
