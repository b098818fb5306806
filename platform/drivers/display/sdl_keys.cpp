/*
 * Maps an SDL key code plus the held modifiers to one driver key event. A table lookup comes first
 * and gives named keys a virtual key code; what it misses is tried as a printable ASCII character,
 * which becomes a key only with Ctrl or left Alt held.
 */
#include "platform/drivers/display/sdl_keys.h"

#include <SDL_keycode.h>

#include "platform/win.h"

namespace vpm::display {

namespace {

// Returns 0 for a key without a virtual code. The right Alt key is absent, so it yields no event.
unsigned short virtualKey(int sym) {
    switch (sym) {
    case SDLK_BACKSPACE: return VK_BACKSPACE;
    case SDLK_TAB: return VK_TAB;
    case SDLK_RETURN: return VK_NEWLINE;
    case SDLK_KP_ENTER: return VK_ENTER;
    case SDLK_ESCAPE: return VK_ESC;
    case SDLK_PAGEUP: return VK_PAGEUP;
    case SDLK_PAGEDOWN: return VK_PAGEDOWN;
    case SDLK_END: return VK_END;
    case SDLK_HOME: return VK_HOME;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_PRINTSCREEN: return VK_PRINTSCRN;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_CAPSLOCK: return VK_CAPSLOCK;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CTRL;
    case SDLK_LALT: return VK_ALT;
    case SDLK_F1: return VK_F1;
    case SDLK_F2: return VK_F2;
    case SDLK_F3: return VK_F3;
    case SDLK_F4: return VK_F4;
    case SDLK_F5: return VK_F5;
    case SDLK_F6: return VK_F6;
    case SDLK_F7: return VK_F7;
    case SDLK_F8: return VK_F8;
    case SDLK_F9: return VK_F9;
    case SDLK_F10: return VK_F10;
    case SDLK_F11: return VK_F11;
    case SDLK_F12: return VK_F12;
    }
    return 0;
}

}  // namespace

// Shift alone does not suppress text, since it only changes which character is typed.
bool TextSuppressed(const KeyModifiers& mods) { return mods.ctrl || mods.leftAlt; }

bool TranslateKeyCode(int sym, const KeyModifiers& mods, bool down, bool repeat, Event* out) {
    Event e;
    e.type = EventType::Key;
    e.down = down;
    e.repeat = repeat;
    e.kc = static_cast<unsigned short>((mods.shift ? KC_SHIFT : 0) | (mods.ctrl ? KC_CTRL : 0) |
                                       (mods.leftAlt ? KC_ALT : 0));
    // Named keys go out whatever modifiers are held, so the text test below never sees them.
    if (unsigned short vk = virtualKey(sym)) {
        e.vk = vk;
        *out = e;
        return true;
    }
    // Space and the printable keys type text; with Ctrl or Alt they are
    // keys with their character instead.
    if (sym >= 0x20 && sym < 0x7F) {
        // On every false return the caller's event is left untouched.
        if (!TextSuppressed(mods)) return false;
        char c = static_cast<char>(sym);
        // Only letters are raised: Ctrl+Shift+a gives 'A' (0x61 to 0x41), while Ctrl+Shift+1 stays
        // '1'.
        if (mods.shift && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        e.ch = static_cast<unsigned char>(c);
        *out = e;
        return true;
    }
    return false;
}

}  // namespace vpm::display
