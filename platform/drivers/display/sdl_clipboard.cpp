#include "platform/drivers/display/sdl_clipboard.h"

#include <SDL.h>

#include <chrono>

#include "platform/drivers/display/display_connection.h"
#include "platform/drivers/display/x11_selection_read.h"

namespace vpm::display {

namespace {

// A live owner answers in milliseconds; one that does not is given this
// long before the paste gives up (with the window waiting meanwhile).
constexpr std::chrono::milliseconds kOwnerPatience{1000};

}  // namespace

void SdlClipboard::set(const DisplayConnection& connection, const std::string& utf8) {
    if (which_ == Selection::Clipboard)
        SDL_SetClipboardText(utf8.c_str());
    else
        SDL_SetPrimarySelectionText(utf8.c_str());
    if (void* d = connection.x11Display()) {
        // SDL's request to own it went ahead on the same connection.
        ownWindow_ = x11::SelectionOwner(d, x11Name());
        own_ = utf8;
    }
}

std::string SdlClipboard::text(const DisplayConnection& connection, size_t maxBytes) {
    if (void* d = connection.x11Display()) {
        // Our own copy: SDL would answer our request only in its next pump,
        // after the wait for it.
        const unsigned long owner = x11::SelectionOwner(d, x11Name());
        if (owner != 0 && owner == ownWindow_) return own_.substr(0, maxBytes);
        return x11::ReadSelectionText(d, x11Name(), maxBytes, kOwnerPatience);
    }
    // Wayland's SDL_Has...Text only looks at what is offered.
    const bool clipboard = which_ == Selection::Clipboard;
    if (!(clipboard ? SDL_HasClipboardText() : SDL_HasPrimarySelectionText())) return std::string();
    char* t = clipboard ? SDL_GetClipboardText() : SDL_GetPrimarySelectionText();
    std::string out = t ? t : "";
    SDL_free(t);
    if (out.size() > maxBytes) out.resize(maxBytes);
    return out;
}

}  // namespace vpm::display
