/*
 * Sends pointer and key input to the X server through XTEST, and ends the process when the
 * connection drops. Key names and text are turned into keycodes and go out as separate down and up
 * events. The event calls do not check the connection, so ok() must be true before they are used.
 * Each event is flushed at once, because no reply is awaited that would push it out.
 */
#include "x_session.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <unistd.h>

namespace {

// Xlib ends the process itself if this handler returns, so it leaves first with a status of its
// own. _exit runs no exit handlers or static destructors, which might use the dead connection.
int LostDisplay(Display*) {
    static const char line[] = "vortane_stress: lost the connection to the X server\n";
    ssize_t ignored = write(2, line, sizeof line - 1);
    (void)ignored;
    _exit(3);
}

void SleepMs(int ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace

XSession::XSession() {
    XSetIOErrorHandler(LostDisplay);
    if (!XClient::ok()) return;
    int event, error, major, minor;
    hasXTest_ = XTestQueryExtension(display(), &event, &error, &major, &minor);
    if (!hasXTest_) std::fprintf(stderr, "vortane_stress: the X server has no XTEST extension\n");
}

void XSession::pointerTo(int x, int y) {
    XTestFakeMotionEvent(display(), DefaultScreen(display()), x, y, CurrentTime);
    XFlush(display());
}

void XSession::click(int x, int y) {
    pointerTo(x, y);
    SleepMs(keyGapMs_);
    XTestFakeButtonEvent(display(), 1, True, CurrentTime);
    XFlush(display());
    SleepMs(keyGapMs_);
    XTestFakeButtonEvent(display(), 1, False, CurrentTime);
    XFlush(display());
}

// Returns 0 when no key carries the keysym. On a key whose first two keysyms are a and A, asking
// for A sets shift and asking for a does not.
unsigned XSession::keycodeFor(unsigned long keysym, bool* shift) {
    *shift = false;
    KeyCode code = XKeysymToKeycode(display(), keysym);
    if (code == 0) return 0;
    int per = 0;
    KeySym* syms = XGetKeyboardMapping(display(), code, 1, &per);
    if (syms) {
        // Shifted when the keysym is the key's second one only.
        if (per > 1 && syms[0] != keysym && syms[1] == keysym) *shift = true;
        XFree(syms);
    }
    return code;
}

void XSession::press(unsigned keycode, bool down) {
    XTestFakeKeyEvent(display(), keycode, down ? True : False, CurrentTime);
    XFlush(display());
}

void XSession::tap(const char* keysymName, unsigned modifiers) {
    KeySym sym = XStringToKeysym(keysymName);
    if (sym == NoSymbol) return;
    bool shift = false;
    unsigned code = keycodeFor(sym, &shift);
    if (code == 0) return;
    if (shift) modifiers |= kShift;
    const struct {
        unsigned bit;
        const char* name;
    } mods[] = {{kControl, "Control_L"}, {kAlt, "Alt_L"}, {kShift, "Shift_L"}};
    for (const auto& m : mods)
        if (modifiers & m.bit) press(XKeysymToKeycode(display(), XStringToKeysym(m.name)), true);
    press(code, true);
    SleepMs(keyGapMs_ / 2);
    press(code, false);
    // Released in the reverse order of the presses: with Control and Alt, Control goes down first
    // and comes up last.
    for (int i = 2; i >= 0; i--)
        if (modifiers & mods[i].bit) press(XKeysymToKeycode(display(), XStringToKeysym(mods[i].name)), false);
    SleepMs(keyGapMs_);
}

void XSession::type(const std::string& ascii, int gapMs) {
    int saved = keyGapMs_;
    keyGapMs_ = gapMs;
    for (char c : ascii) {
        // Latin-1 keysyms are the characters' own codes.
        KeySym sym = static_cast<unsigned char>(c);
        bool shift = false;
        unsigned code = keycodeFor(sym, &shift);
        // A character without a key is left out, with no gap of its own, and the rest is still
        // typed.
        if (code == 0) continue;
        unsigned shiftCode = XKeysymToKeycode(display(), XK_Shift_L);
        if (shift) press(shiftCode, true);
        press(code, true);
        press(code, false);
        if (shift) press(shiftCode, false);
        SleepMs(gapMs);
    }
    keyGapMs_ = saved;
}

