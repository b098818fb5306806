/*
 * Reads the style from the window's record; calls off the main thread get 0, just as an unknown
 * window does.
 */
#include "platform/window/controls/window_style.h"

#include "platform/window/window_table.h"
#include "platform/window/wm.h"

namespace vpm {

ULONG QueryWindowStyle(HWND hwnd) {
    if (!wm::OnMainThread()) return 0;
    Window* w = FindWindow(hwnd);
    return w ? w->style : 0;
}

}  // namespace vpm
