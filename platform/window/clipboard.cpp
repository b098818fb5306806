#include "platform/window/clipboard.h"

#include <cstdint>

#include "platform/window/utf8.h"
#include "platform/window/wm.h"

namespace vpm {

// The clipboard belongs to the display, which only the main thread uses;
// without a running window manager there is none.
void ClipboardSetText(const std::string& utf8) {
    if (wm::OnMainThread()) wm::Driver().setClipboardText(utf8);
}

std::string ClipboardGetText(size_t maxChars) {
    if (!wm::OnMainThread()) return std::string();
    // Four bytes hold any character.
    constexpr size_t kMostBytes = 4;
    std::string utf8 = wm::Driver().clipboardText(maxChars > SIZE_MAX / kMostBytes ? SIZE_MAX : maxChars * kMostBytes);
    utf8.resize(WholeUtf8Length(utf8));
    return utf8;
}

}  // namespace vpm
