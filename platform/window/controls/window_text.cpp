/*
 * Asks for the length first, then fetches the text into a string of that size.
 */
#include "platform/window/controls/window_text.h"

#include "platform/win.h"

namespace vpm {

std::string WindowTextOf(HWND hwnd) {
    SHORT length = WinQueryWindowTextLength(hwnd);
    if (length <= 0) return std::string();
    // One byte more than the length, for the terminating zero.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    // The count is a SHORT, so a length of 32767 plus one is capped at 0x7FFF instead of wrapping
    // negative.
    SHORT got = WinQueryWindowText(hwnd, static_cast<SHORT>(text.size() > 0x7FFF ? 0x7FFF : text.size()), text.data());
    text.resize(static_cast<size_t>(got > 0 ? got : 0));
    return text;
}

}  // namespace vpm
