/*
 * Tunes glibc's malloc through mallopt and malloc_trim; without glibc both functions do nothing.
 */
#include "platform/base/free_memory.h"

#include <malloc.h>

namespace vpm {

void ShareOneHeap() {
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 1);
#endif
}

void ReturnFreeHeap() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace vpm
