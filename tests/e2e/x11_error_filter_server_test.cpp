// The X error filter on a real server: a request that reaches the server
// after the window it names is gone (sent over a second connection, which
// the server does not order with the first) is dropped, and so is a mere
// question about a window that has gone; any other error still reaches the
// handler that was installed before.
#include <gtest/gtest.h>

#include <cstdlib>

// After gtest: Xlib's macros (None, Bool) would break gtest's headers.
#include <X11/Xlib.h>

#include "platform/drivers/display/x11_error_filter.h"
#include "test_display.h"

namespace {

int errorsSeen = 0;
unsigned long lastResource = 0;

int recordError(Display*, XErrorEvent* e) {
    errorsSeen++;
    lastResource = e->resourceid;
    return 0;
}

class X11ErrorFilterOnAServer : public ::testing::Test {
protected:
    // One pair of connections for every test: a new connection may be
    // given the window ids of one that closed, and ids announced as gone
    // stay gone.
    static void SetUpTestSuite() {
        if (!PrepareTestDisplay().usable) return;
        owner = XOpenDisplay(nullptr);
        other = XOpenDisplay(nullptr);
    }
    void SetUp() override {
        if (!PrepareTestDisplay().usable) GTEST_SKIP() << PrepareTestDisplay().whyNot;
        ASSERT_NE(owner, nullptr);
        ASSERT_NE(other, nullptr);
        errorsSeen = 0;
        XSetErrorHandler(recordError);
        vpm::display::x11::InstallErrorFilter();
    }
    void TearDown() override { vpm::display::x11::RemoveErrorFilter(); }

    Window destroyedWindow(bool announced) {
        Window w = XCreateSimpleWindow(owner, DefaultRootWindow(owner), 0, 0, 10, 10, 0, 0, 0);
        XSync(owner, False);
        if (announced) vpm::display::x11::WindowGoing(w);
        XDestroyWindow(owner, w);
        XSync(owner, False);
        return w;
    }

    // What a wake-up of the display library looks like: a client message
    // to the window, over the other connection.
    void sendTo(Window w) {
        XEvent ev{};
        ev.xclient.type = ClientMessage;
        ev.xclient.window = w;
        ev.xclient.format = 8;
        XSendEvent(other, w, False, NoEventMask, &ev);
        XSync(other, False);
    }

    static inline Display* owner = nullptr;
    static inline Display* other = nullptr;
};

TEST_F(X11ErrorFilterOnAServer, DropsTheErrorOfARequestForAWindowWeDestroyed) {
    sendTo(destroyedWindow(/*announced=*/true));
    EXPECT_EQ(errorsSeen, 0);
}

TEST_F(X11ErrorFilterOnAServer, PassesOnErrorsAboutOtherWindows) {
    const Window notAnnounced = destroyedWindow(/*announced=*/false);
    sendTo(notAnnounced);
    EXPECT_EQ(errorsSeen, 1);
    EXPECT_EQ(lastResource, notAnnounced);
}

// As when a window manager exits between the display library's question
// for our window's parent (its frame) and its question about that parent.
TEST_F(X11ErrorFilterOnAServer, DropsTheErrorOfAQuestionAboutAWindowOfAnotherClientThatWentAway) {
    const Window frameOfAnotherClient = destroyedWindow(/*announced=*/false);
    int x = 0, y = 0;
    Window child = 0;
    EXPECT_FALSE(XTranslateCoordinates(other, frameOfAnotherClient, DefaultRootWindow(other), 0, 0, &x, &y, &child));
    XSync(other, False);
    EXPECT_EQ(errorsSeen, 0);
}

TEST_F(X11ErrorFilterOnAServer, RemovingItRestoresThePreviousHandler) {
    vpm::display::x11::RemoveErrorFilter();
    sendTo(destroyedWindow(/*announced=*/true));
    EXPECT_EQ(errorsSeen, 1) << "without the filter the error reaches the old handler";
}

}  // namespace
