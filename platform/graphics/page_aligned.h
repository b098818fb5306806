// An allocator whose blocks start on a page boundary. Pel buffers use it so
// that where the C library's allocator happens to place them (a fresh
// mapping 16 bytes into a page, or anywhere in the heap once big blocks
// have been freed) cannot put the rows of two buffers a few bytes apart
// within a page, which slows the library's large row copies several times.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <new>

namespace vpm {

inline constexpr std::size_t kPageBytes = 4096;

// Maps in, ready for writing, the pages under bytes [p, p + n) that are not
// yet there: one call, where writing them one by one would take a fault
// each (about a thousand for a window's pels). Only where it pays: a
// block of many pages that is about to be written whole. What the pages
// hold does not change; a kernel without the call (before Linux 5.14)
// leaves them to be faulted in as before.
inline void MapInForWriting(void* p, std::size_t n) {
#ifdef MADV_POPULATE_WRITE
    if (p == nullptr || n < 64 * kPageBytes) return;
    const auto first = reinterpret_cast<std::uintptr_t>(p) / kPageBytes * kPageBytes;
    const auto end = reinterpret_cast<std::uintptr_t>(p) + n;
    (void)madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#else
    (void)p;
    (void)n;
#endif
}

template <class T>
struct PageAlignedAllocator {
    using value_type = T;

    PageAlignedAllocator() noexcept = default;
    template <class U>
    PageAlignedAllocator(const PageAlignedAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t{kPageBytes}));
    }
    void deallocate(T* p, std::size_t) noexcept { ::operator delete(p, std::align_val_t{kPageBytes}); }

    template <class U>
    bool operator==(const PageAlignedAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace vpm
