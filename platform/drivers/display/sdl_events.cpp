/*
 * Turns one SDL event at a time into zero or more driver events, appended to the caller's queue in
 * the order SDL gave them. Window events go through a helper that first finds the host; keys, text
 * and mouse are handled in the main switch. Places and sizes are scaled from device pels to
 * logical ones on the way. The one state kept between calls is the modifiers of the last key
 * event, which decide whether the text after it is typed, so events must be fed in queue order.
 */
#include "platform/drivers/display/sdl_events.h"

#include <string>

#include "platform/base/utf8.h"
#include "platform/drivers/display/sdl_keys.h"

namespace vpm::display {

namespace {

// Shift and Ctrl count from either side of the keyboard, Alt from the left only: a character typed
// with AltGr must not be held back as a shortcut.
KeyModifiers modifiers(Uint16 mod) {
    KeyModifiers m;
    m.shift = (mod & KMOD_SHIFT) != 0;
    m.ctrl = (mod & KMOD_CTRL) != 0;
    m.leftAlt = (mod & KMOD_LALT) != 0;
    return m;
}

// Device pels to logical ones, rounding toward minus infinity (a pointer
// left of a window stays left of it).
int logical(int device, int scale) { return device >= 0 ? device / scale : -((-device + scale - 1) / scale); }

void translateWindowEvent(const SDL_WindowEvent& w, const HostOfSdlWindow& hostOf, int scale, std::deque<Event>* out) {
    Event e;
    e.host = hostOf(w.windowID);
    // A window event with no host is dropped here; key, text and mouse events are queued even when
    // hostOf gives 0.
    if (!e.host) return;
    switch (w.event) {
    case SDL_WINDOWEVENT_CLOSE:
        e.type = EventType::Close;
        break;
    // SDL sends this for every change of size, and SDL_WINDOWEVENT_RESIZED besides for some of
    // them; taking both would queue the same size twice.
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        e.type = EventType::Resized;
        e.width = logical(w.data1, scale);
        e.height = logical(w.data2, scale);
        break;
    case SDL_WINDOWEVENT_MOVED:
        e.type = EventType::Moved;
        e.x = logical(w.data1, scale);
        e.y = logical(w.data2, scale);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        e.type = EventType::Minimized;
        break;
    case SDL_WINDOWEVENT_RESTORED:
        e.type = EventType::Restored;
        break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
        e.type = EventType::Exposed;
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        e.type = EventType::FocusGained;
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        e.type = EventType::FocusLost;
        break;
    default:
        // Returns rather than breaks, so that an event with no type set is never queued.
        return;
    }
    out->push_back(e);
}

}  // namespace

void SdlEventTranslator::translate(const SDL_Event& e, const HostOfSdlWindow& hostOf, int scale,
                                   std::deque<Event>* out) {
    switch (e.type) {
    case SDL_QUIT: {
        // Only the session ends us this way (the connection to a Wayland
        // compositor was lost); closing windows comes as their own events.
        Event q;
        q.type = EventType::Quit;
        out->push_back(q);
        break;
    }
    case SDL_WINDOWEVENT:
        translateWindowEvent(e.window, hostOf, scale, out);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // Stored even when the key itself yields no event, since the text that follows is judged
        // by it.
        keyMods_ = e.key.keysym.mod;
        Event k;
        if (TranslateKeyCode(e.key.keysym.sym, modifiers(e.key.keysym.mod), e.type == SDL_KEYDOWN, e.key.repeat != 0,
                             &k)) {
            k.host = hostOf(e.key.windowID);
            out->push_back(k);
        }
        break;
    }
    case SDL_TEXTINPUT: {
        // A key with Alt or Ctrl already arrived as a key; SDL may send
        // its character as text as well, which must not be typed.
        if (TextSuppressed(modifiers(keyMods_))) break;
        std::string s = e.text.text;
        size_t pos = 0;
        // One event per character, so a single SDL text event may queue several; NextUtf8 moves
        // pos on, which ends the loop.
        while (pos < s.size()) {
            Event t;
            t.type = EventType::Text;
            t.host = hostOf(e.text.windowID);
            t.text = NextUtf8(s, &pos);
            out->push_back(t);
        }
        break;
    }
    case SDL_MOUSEMOTION: {
        Event m;
        m.type = EventType::MouseMove;
        m.host = hostOf(e.motion.windowID);
        // At scale 2, 7 becomes 3 and -1 stays -1 rather than becoming 0.
        m.x = logical(e.motion.x, scale);
        m.y = logical(e.motion.y, scale);
        out->push_back(m);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        Event m;
        m.type = EventType::MouseButton;
        m.host = hostOf(e.button.windowID);
        m.x = logical(e.button.x, scale);
        m.y = logical(e.button.y, scale);
        m.down = e.type == SDL_MOUSEBUTTONDOWN;
        // SDL numbers left, middle, right as 1, 2, 3; here right is 2, and middle and the side
        // buttons all become 3.
        m.button = e.button.button == SDL_BUTTON_LEFT ? 1 : e.button.button == SDL_BUTTON_RIGHT ? 2 : 3;
        out->push_back(m);
        break;
    }
    default:
        break;
    }
}

}  // namespace vpm::display
