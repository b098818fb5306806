#include "platform/base/process_limits.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>

#include <initializer_list>

namespace vpm {

int FreeDescriptors(int enough) {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return enough;
    // A new descriptor takes the lowest free number below the limit.
    int free = 0;
    for (rlim_t fd = 0; fd < limit.rlim_cur && free < enough; ++fd)
        if (fcntl(static_cast<int>(fd), F_GETFD) < 0) ++free;
    return free;
}

bool MemoryLimited() {
    for (auto resource : {RLIMIT_AS, RLIMIT_DATA}) {
        rlimit limit{};
        if (getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) return true;
    }
    return false;
}

bool RoomFor(size_t bytes) {
    // Private and writable, as the heap's: counted against both limits.
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) return false;
    munmap(p, bytes);
    return true;
}

}  // namespace vpm
