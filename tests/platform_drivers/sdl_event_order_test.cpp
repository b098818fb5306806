// Typed-ahead keys: SDL's queue holds events whose modifiers differ from
// SDL's state now; the text of a key goes by the modifiers it was typed with.
#include <gtest/gtest.h>

#include <SDL.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/drivers/display/sdl_events.h"

namespace {

using vpm::display::Event;
using vpm::display::EventType;
using vpm::display::SdlEventTranslator;

SDL_Event Key(Uint32 type, SDL_Keycode sym, SDL_Scancode code, Uint16 mod) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = 7;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = code;
    e.key.keysym.mod = mod;
    return e;
}

SDL_Event Text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = 7;
    SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
    return e;
}

// The characters typed, in order, after translating the events.
std::u32string Typed(const std::vector<SDL_Event>& events) {
    SdlEventTranslator translator;
    std::deque<Event> out;
    for (const SDL_Event& e : events) translator.translate(e, [](Uint32) { return vpm::display::HostId{1}; }, 1, &out);
    std::u32string typed;
    for (const Event& e : out)
        if (e.type == EventType::Text) typed += e.text;
    return typed;
}

TEST(SdlEventOrder, TextTypedBeforeAltKeepsItsCharacter) {
    // Space, then Alt+F4, all queued before the space is translated.
    EXPECT_EQ(Typed({Key(SDL_KEYDOWN, SDLK_SPACE, SDL_SCANCODE_SPACE, KMOD_NONE), Text(" "),
                     Key(SDL_KEYDOWN, SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT),
                     Key(SDL_KEYDOWN, SDLK_F4, SDL_SCANCODE_F4, KMOD_LALT)}),
              U" ");
}

TEST(SdlEventOrder, TextOfAnAltOrCtrlKeyIsDropped) {
    EXPECT_EQ(Typed({Key(SDL_KEYDOWN, SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT),
                     Key(SDL_KEYDOWN, SDLK_x, SDL_SCANCODE_X, KMOD_LALT), Text("x"),
                     Key(SDL_KEYUP, SDLK_x, SDL_SCANCODE_X, KMOD_LALT),
                     Key(SDL_KEYUP, SDLK_LALT, SDL_SCANCODE_LALT, KMOD_NONE),
                     Key(SDL_KEYDOWN, SDLK_y, SDL_SCANCODE_Y, KMOD_NONE), Text("y"),
                     Key(SDL_KEYDOWN, SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL), Text("c")}),
              U"y");
}

}  // namespace
