// The style word of a window (WS_*, and the class's own bits below them).
// The public calls have no query for it, so the controls read it from the
// window manager's record here, in one place.
#pragma once

#include "platform/types.h"

namespace vpm {

// 0 for an unknown window.
ULONG QueryWindowStyle(HWND hwnd);

}  // namespace vpm
