// A paste of a megabyte into a dialog's field, from an owner that hands the
// text over at once and from one that sends it in pieces (INCR), as
// desktop programs do from about a megabyte: the field takes the first
// characters that fit, and the owner is asked once for each paste.
#include <gtest/gtest.h>
// After GoogleTest: Xlib defines None.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "program_process.h"
#include "test_display.h"
#include "tests/support/clipboard_owner.h"
#include "tests/support/wait_for.h"
#include "x11_screen.h"

namespace {

// Who owns the CLIPBOARD now.
unsigned long ClipboardOwnerWindow() {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 0;
    const Window owner = XGetSelectionOwner(d, XInternAtom(d, "CLIPBOARD", False));
    XCloseDisplay(d);
    return owner;
}

// The CLIPBOARD's text as its owner hands it over at once (the program's
// own copy is small), or nothing within the time.
std::optional<std::string> ReadClipboard(int timeoutMs) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return std::nullopt;
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    const Atom property = XInternAtom(d, "E2E_PASTE_BACK", False);
    XConvertSelection(d, XInternAtom(d, "CLIPBOARD", False), XInternAtom(d, "UTF8_STRING", False), property, w,
                      CurrentTime);
    XFlush(d);
    std::optional<std::string> text;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!text && std::chrono::steady_clock::now() < end) {
        XEvent e;
        if (XCheckTypedWindowEvent(d, w, SelectionNotify, &e)) {
            Atom type = 0;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char* data = nullptr;
            if (e.xselection.property != None &&
                XGetWindowProperty(d, w, property, 0, 1024, True, AnyPropertyType, &type, &format, &items, &after,
                                   &data) == Success && data)
                text = std::string(reinterpret_cast<const char*>(data), items);
            else
                text = std::string();
            if (data) XFree(data);
            break;
        }
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        poll(&p, 1, 20);
    }
    XDestroyWindow(d, w);
    XCloseDisplay(d);
    return text;
}

TEST(Paste, AMegabyteTakesTheFirstCharactersThatFitAndAsksOnce) {
    const TestDisplay& display = PrepareTestDisplay();
    if (!display.usable) GTEST_SKIP() << display.whyNot;
    X11Screen screen;
    ASSERT_TRUE(screen.ok());
    ProgramProcess program;
    std::optional<WindowBox> main;
    ASSERT_TRUE(WaitFor([&] { return (main = screen.windowNamedOf("Vortane", program.pid())).has_value(); }, 20000))
        << program.stderrText();
    const std::string offered = "1.2345678" + std::string(1 << 20, '9');
    for (size_t piece : {size_t{0}, size_t{64} << 10}) {
        SCOPED_TRACE(piece ? "in pieces" : "at once");
        ClipboardOwner owner;
        ASSERT_TRUE(owner.ok());
        ASSERT_TRUE(owner.offer(offered, piece));
        // The Henon dialog, by keys: its first field has the focus and its
        // text selected, so the paste takes the field's place.
        Xdotool("mousemove " + At(main->x + main->width / 2, main->y + main->height / 2));
        Xdotool("key alt+t Down Return");
        std::optional<WindowBox> dialog;
        ASSERT_TRUE(WaitFor([&] {
            for (const WindowBox& b : screen.windowsOf(program.pid()))
                if (b.id != main->id && !b.popup) dialog = b;
            return dialog.has_value();
        }, 10000)) << program.stderrText();
        Xdotool("mousemove " + At(dialog->x + dialog->width - 4, dialog->y + 4));
        const unsigned long offering = ClipboardOwnerWindow();
        Xdotool("key ctrl+v");
        // What the field holds, copied back out of it once the program has
        // the clipboard.
        Xdotool("key Home shift+End ctrl+c");
        std::optional<std::string> field;
        ASSERT_TRUE(WaitFor([&] { return ClipboardOwnerWindow() != offering; }, 10000)) << "the copy did not happen";
        field = ReadClipboard(5000);
        EXPECT_EQ(field.value_or("(nothing)"), "1.2345678") << "the first nine characters, the field's limit";
        EXPECT_EQ(owner.requestsServed(), 1u) << "one paste asks once";
        Xdotool("key Escape");
        EXPECT_TRUE(WaitFor([&] { return screen.windowsOf(program.pid()).size() == 1; }, 10000));
        Xdotool("mousemove " + At(main->x + main->width / 2, main->y + main->height / 2));
    }
    screen.requestClose(main->id);
    EXPECT_EQ(program.waitExit(20000), 0) << program.stderrText();
}

}  // namespace
