#include "platform/window/clipboard.h"

#include <cstdint>

#include "platform/base/utf8.h"
#include "platform/window/wm.h"

namespace vpm {

// The clipboard belongs to the display, which only the main thread uses;
// without a running window manager there is none.
void ClipboardSetText(const std::string& utf8) {
    if (wm::OnMainThread()) wm::Driver().setClipboardText(utf8);
}

namespace {

// Four bytes hold any character.
size_t BytesFor(size_t maxChars) {
    constexpr size_t kMostBytes = 4;
    return maxChars > SIZE_MAX / kMostBytes ? SIZE_MAX : maxChars * kMostBytes;
}

// A text read only as far as its first bytes may end inside a character.
std::string WholeCharacters(std::string utf8) {
    utf8.resize(WholeUtf8Length(utf8));
    return utf8;
}

}  // namespace

std::string ClipboardGetText(size_t maxChars) {
    if (!wm::OnMainThread()) return std::string();
    return WholeCharacters(wm::Driver().clipboardText(BytesFor(maxChars)));
}

void PrimarySelectionSetText(const std::string& utf8) {
    if (wm::OnMainThread()) wm::Driver().setPrimarySelectionText(utf8);
}

std::string PrimarySelectionGetText(size_t maxChars) {
    if (!wm::OnMainThread()) return std::string();
    return WholeCharacters(wm::Driver().primarySelectionText(BytesFor(maxChars)));
}

}  // namespace vpm
