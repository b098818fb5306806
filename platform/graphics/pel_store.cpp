#include "platform/graphics/pel_store.h"

#include "platform/graphics/page_aligned.h"
#include "platform/graphics/pel_memory.h"

namespace vpm {

namespace {

// A negative size is taken as no pels at all.
int NonNegative(int v) { return v < 0 ? 0 : v; }

// 16 pels are one 64-byte cache line: with the first row on a page, every
// row starts on a line, and two rows of any two surfaces lie a multiple of
// 64 bytes apart.
constexpr size_t kRowAlignPels = 16;
size_t PitchFor(int width) {
    return (static_cast<size_t>(width) + kRowAlignPels - 1) / kRowAlignPels * kRowAlignPels;
}

}  // namespace

PelStore::PelStore(int width, int height)
    : width_(NonNegative(width)),
      height_(NonNegative(height)),
      pitch_(PitchFor(width_)),
      pels_(Allocate(pitch_ * static_cast<size_t>(height_))) {}

// The one place where a surface's pels get their memory (std::bad_alloc
// when they cannot be had: see pel_memory.h).
PelStore::Pels PelStore::Allocate(size_t count) {
    return Pels(AllocatePels(count), Free{count});
}

void PelStore::Free::operator()(uint32_t* p) const { PageAlignedAllocator<uint32_t>().deallocate(p, count); }

}  // namespace vpm
