// The least an SDL program does to show a painted window: the yardstick
// for the program's start-up. One window of the size the program's main
// window gets (two thirds of the usable area, centred by the desktop), or
// of the size given ("bare_sdl_window 1280x698"), its window surface
// filled white and shown; then it sleeps until it is killed or its window
// is closed, and paints itself again whenever it is exposed or resized
// (the yardstick for the program's repaints).
//
// It takes the same framebuffer path as the program (shared-memory images
// on X11, no GL behind the window surface) and, like the program, starts no
// session bus where there is none, so the comparison is between the program
// and the window it stands on.
#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "platform/drivers/display/session_bus.h"

namespace {

void PaintWhite(SDL_Window* window) {
    if (SDL_Surface* surface = SDL_GetWindowSurface(window)) {
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 255, 255, 255));
        SDL_UpdateWindowSurface(window);
    }
}

}  // namespace

int main(int argc, char** argv) {
    vpm::display::KeepSessionBusFromAutolaunching();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare_sdl_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Rect usable{0, 0, 1024, 768};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0)
        SDL_GetDisplayBounds(0, &usable);
    int w = std::max(usable.w * 2 / 3, 1);
    int h = std::max(usable.h * 2 / 3, 1);
    if (argc > 1 && (std::sscanf(argv[1], "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0)) {
        std::fprintf(stderr, "bare_sdl_window: the size is WIDTHxHEIGHT, not %s\n", argv[1]);
        return 2;
    }
    SDL_Window* window = SDL_CreateWindow("Vortane bare SDL", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w, h,
                                          SDL_WINDOW_RESIZABLE);
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!surface) {
        std::fprintf(stderr, "bare_sdl_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 255, 255, 255));
    SDL_UpdateWindowSurface(window);
    SDL_Event e;
    while (SDL_WaitEvent(&e)) {
        if (e.type == SDL_QUIT) break;
        if (e.type == SDL_WINDOWEVENT &&
            (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
            PaintWhite(window);
    }
    SDL_Quit();
    return 0;
}
