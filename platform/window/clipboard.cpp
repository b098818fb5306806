#include "platform/window/clipboard.h"

#include "platform/window/wm.h"

namespace vpm {

// The clipboard belongs to the display, which only the main thread uses;
// without a running window manager there is none.
void ClipboardSetText(const std::string& utf8) {
    if (wm::OnMainThread()) wm::Driver().setClipboardText(utf8);
}

std::string ClipboardGetText() { return wm::OnMainThread() ? wm::Driver().clipboardText() : std::string(); }

void PrimarySelectionSetText(const std::string& utf8) {
    if (wm::OnMainThread()) wm::Driver().setPrimarySelectionText(utf8);
}

std::string PrimarySelectionGetText() {
    return wm::OnMainThread() ? wm::Driver().primarySelectionText() : std::string();
}

}  // namespace vpm
