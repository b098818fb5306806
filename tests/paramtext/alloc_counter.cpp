/*
 * Counts allocations in a thread-local counter that Note raises while the thread is armed. Note is
 * reached in one of two ways, chosen at compile time: through the sanitizer's malloc hooks, or
 * through replacements of the C library's allocation functions that pass each call on to glibc.
 * Arm clears the counter and starts counting, and Disarm stops and returns it.
 */
#include "alloc_counter.h"

#include <malloc.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ALLOC_COUNTER_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
// Nested, because a preprocessor without __has_feature could not parse its call.
#define ALLOC_COUNTER_SANITIZER 1
#endif
#endif

namespace {

thread_local bool fArmed = false;
thread_local long cAllocations = 0;

// Runs inside malloc, so it must not allocate: that would recurse.
void Note() {
    if (fArmed) ++cAllocations;
}

}  // namespace

#ifdef ALLOC_COUNTER_SANITIZER

// The sanitizer owns malloc; it calls these hooks for every allocation.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));

namespace {

void MallocHook(const volatile void*, size_t) { Note(); }
void FreeHook(const volatile void*) {}

bool InstallHooks() {
    __sanitizer_install_malloc_and_free_hooks(MallocHook, FreeHook);
    return true;
}

}  // namespace

void alloc_counter::Arm() {
    // A static local, so the hooks go in once, at the first Arm; installed again, they would count
    // each allocation twice.
    static const bool fInstalled = InstallHooks();
    (void)fInstalled;
    cAllocations = 0;
    fArmed = true;
}

#else

// Without a sanitizer the test binary puts its own allocation functions in
// front of the C library's and hands every call on to glibc's allocator.
extern "C" {
// glibc's own entry points; calling malloc from the replacement below would end in itself.
void* __libc_malloc(size_t) noexcept;
void* __libc_calloc(size_t, size_t) noexcept;
void* __libc_realloc(void*, size_t) noexcept;
void* __libc_memalign(size_t, size_t) noexcept;
void __libc_free(void*) noexcept;

void* malloc(size_t cb) noexcept {
    Note();
    return __libc_malloc(cb);
}
void* calloc(size_t c, size_t cb) noexcept {
    Note();
    return __libc_calloc(c, cb);
}
// Counts one for each call, even when the block shrinks or stays in place.
void* realloc(void* p, size_t cb) noexcept {
    Note();
    return __libc_realloc(p, cb);
}
void* memalign(size_t cbAlign, size_t cb) noexcept {
    Note();
    return __libc_memalign(cbAlign, cb);
}
void* aligned_alloc(size_t cbAlign, size_t cb) noexcept {
    Note();
    return __libc_memalign(cbAlign, cb);
}
int posix_memalign(void** pp, size_t cbAlign, size_t cb) noexcept {
    Note();
    // Refuses an alignment that is no power of two: 24 & 23 is 16, not 0. The call has been
    // counted by then.
    if (cbAlign < sizeof(void*) || (cbAlign & (cbAlign - 1)) != 0) return EINVAL;
    void* p = __libc_memalign(cbAlign, cb);
    if (p == nullptr) return ENOMEM;
    *pp = p;
    return 0;
}
void free(void* p) noexcept { __libc_free(p); }
}

void alloc_counter::Arm() {
    cAllocations = 0;
    fArmed = true;
}

#endif

long alloc_counter::Disarm() {
    fArmed = false;
    return cAllocations;
}
