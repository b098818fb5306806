#include "platform/base/free_memory.h"

#include <malloc.h>

namespace vpm {

void ReturnFreeHeap() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace vpm
