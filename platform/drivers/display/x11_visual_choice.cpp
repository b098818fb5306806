/*
 * Reads the default screen's visuals over a short-lived Xlib connection of its own, copies what
 * matters of them, closes it, and lets ChooseVisual pick from the copies. The choice reaches SDL
 * only as a hint, which SDL reads when it creates a window, so this has to run before that. When
 * the default visual will do, the hint is left untouched.
 */
#include "platform/drivers/display/x11_visual_choice.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/process_limits.h"

namespace vpm::display::x11 {

namespace {
bool drawable(const VisualInfo& v) {
    return v.trueColor && (v.depth == 15 || v.depth == 16 || v.depth == 24 || v.depth == 32);
}
}  // namespace

bool ChooseVisual(const VisualInfo& defaultVisual, const VisualInfo* visuals, int count, unsigned long* id,
                  std::string* why) {
    *id = 0;
    // True with an id of 0 means "keep the default"; no real visual has id 0.
    if (drawable(defaultVisual)) return true;
    // 24 bits first: a 32-bit visual has an alpha channel that a
    // compositor would take as the window's transparency.
    for (int depth : {24, 32}) {
        // Depth is the outer loop, so order in the list decides only between visuals of equal
        // depth: with a 30-bit default and a list of 32 then 24 bits, the 24-bit one wins.
        for (int i = 0; i < count; ++i) {
            if (visuals[i].trueColor && visuals[i].depth == depth) {
                *id = visuals[i].id;
                return true;
            }
        }
    }
    *why = "the screen has " + std::to_string(defaultVisual.depth) +
           "-bit pels and no TrueColor visual of 15, 16, 24 or 32 bits";
    return false;
}

bool UseADrawableVisual(std::string* why) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        // SDL's connection is there already: what failed is ours, and
        // without it the window might be black.
        *why = std::string("a second connection to the display failed") +
               (FreeDescriptors(1) == 0 ? ": " + std::string(std::strerror(EMFILE)) : "");
        return false;
    }
    const int screen = DefaultScreen(d);
    Visual* def = DefaultVisual(d, screen);
    XVisualInfo want{};
    want.screen = screen;
    int n = 0;
    XVisualInfo* all = XGetVisualInfo(d, VisualScreenMask, &want, &n);
    std::vector<VisualInfo> visuals;
    // trueColor stays false until the loop meets the list entry with the default's id, and so also
    // when the list is empty.
    VisualInfo defaultVisual{XVisualIDFromVisual(def), DefaultDepth(d, screen), false};
    for (int i = 0; i < n; ++i) {
        visuals.push_back(VisualInfo{all[i].visualid, all[i].depth, all[i].c_class == TrueColor});
        if (all[i].visualid == defaultVisual.id) defaultVisual.trueColor = all[i].c_class == TrueColor;
    }
    if (all) XFree(all);
    XCloseDisplay(d);
    unsigned long id = 0;
    if (!ChooseVisual(defaultVisual, visuals.data(), static_cast<int>(visuals.size()), &id, why)) return false;
    if (id != 0) {
        char text[32];
        // Id 33 becomes "0x21"; the prefix tells SDL the base.
        std::snprintf(text, sizeof text, "0x%lx", id);
        SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, text);
    }
    return true;
}

}  // namespace vpm::display::x11
