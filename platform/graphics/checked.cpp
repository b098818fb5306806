/*
 * Reports a broken rule on stderr, then aborts, so control never returns to the caller.
 */
#include "platform/graphics/checked.h"

#include <cstdio>
#include <cstdlib>

namespace vpm::detail {

void CheckFailed(const char* rule, const char* file, int line) {
    std::fprintf(stderr, "vpm: broken rule: %s (%s:%d)\n", rule, file, line);
    std::abort();
}

}  // namespace vpm::detail
