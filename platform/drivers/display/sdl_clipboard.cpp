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
    SDL_SetClipboardText(utf8.c_str());
    if (void* d = connection.x11Display()) {
        // SDL's request to own it went ahead on the same connection.
        ownWindow_ = x11::SelectionOwner(d, "CLIPBOARD");
        own_ = utf8;
    }
}

std::string SdlClipboard::text(const DisplayConnection& connection, size_t maxBytes) {
    if (void* d = connection.x11Display()) {
        // Our own copy: SDL would answer our request only in its next pump,
        // after the wait for it.
        const unsigned long owner = x11::SelectionOwner(d, "CLIPBOARD");
        if (owner != 0 && owner == ownWindow_) return own_.substr(0, maxBytes);
        return x11::ReadSelectionText(d, "CLIPBOARD", maxBytes, kOwnerPatience);
    }
    // Wayland's SDL_HasClipboardText only looks at what is offered.
    if (!SDL_HasClipboardText()) return std::string();
    char* t = SDL_GetClipboardText();
    std::string out = t ? t : "";
    SDL_free(t);
    if (out.size() > maxBytes) out.resize(maxBytes);
    return out;
}

}  // namespace vpm::display
