// An allocator whose blocks start on a page boundary. Pel buffers use it so
// that where the C library's allocator happens to place them (a fresh
// mapping 16 bytes into a page, or anywhere in the heap once big blocks
// have been freed) cannot put the rows of two buffers a few bytes apart
// within a page, which slows the library's large row copies several times.
#pragma once

#include <cstddef>
#include <new>

namespace vpm {

inline constexpr std::size_t kPageBytes = 4096;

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
