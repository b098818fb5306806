// The SDL display driver's start and end on a real X server: what waits
// for the display library runs once the library has connected; the driver
// closes once, on the main thread, while other threads keep waking it; and
// the process may end from any thread (as Xlib's handlers end it) without
// a crash or a hang, because no destructor closes the driver inside exit().
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/drivers/display/display.h"
#include "platform/drivers/display/sdl_display.h"
#include "test_display.h"

namespace {

using vpm::display::DisplayDriver;
using vpm::display::HostSpec;
using vpm::display::TheSdlDisplay;

class SdlDriverEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (!PrepareTestDisplay().usable) GTEST_SKIP() << PrepareTestDisplay().whyNot;
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }

    static DisplayDriver& OpenWithAWindow() {
        DisplayDriver& d = TheSdlDisplay();
        std::string error;
        if (!d.open(&error)) {
            ADD_FAILURE() << error;
            return d;
        }
        HostSpec spec;
        spec.decorated = true;
        spec.titleUtf8 = "end test";
        spec.width = 120;
        spec.height = 80;
        d.showHost(d.createHost(spec), true);
        return d;
    }

    static void WakeForever(DisplayDriver& d) {
        std::thread([&d] {
            for (;;) {
                d.wake();
                std::this_thread::yield();
            }
        }).detach();
    }

    // The main thread's loop: take what there is, then sleep.
    static void Loop(DisplayDriver& d, const std::atomic<bool>& stop) {
        while (!stop) {
            vpm::display::Event e;
            while (d.poll(&e)) {
            }
            d.wait();
        }
    }
};

// The font's load starts there: it must find the library connected (else
// it would run beside the library's start after all), and start once. The
// screen's size is the library's answer; before it has connected the
// driver could only say 1024 x 768, which the test's server is not.
bool OpeningHookSeesTheLibrary() {
    DisplayDriver& d = TheSdlDisplay();
    int runs = 0;
    int hookWidth = 0;
    int hookHeight = 0;
    std::string error;
    const bool opened = d.open(&error, [&] {
        ++runs;
        d.screenSize(&hookWidth, &hookHeight);
    });
    int width = 0;
    int height = 0;
    d.screenSize(&width, &height);
    d.close();
    const bool fromTheLibrary = width != 1024 || height != 768;
    return opened && runs == 1 && fromTheLibrary && hookWidth == width && hookHeight == height;
}

TEST_F(SdlDriverEnd, OpeningRunsItsHookOnceTheLibraryHasConnected) {
    EXPECT_EXIT(std::exit(OpeningHookSeesTheLibrary() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

TEST_F(SdlDriverEnd, ClosesOnceOnTheMainThreadWhileOthersWakeIt) {
    EXPECT_EXIT(
        {
            DisplayDriver& d = OpenWithAWindow();
            WakeForever(d);
            std::atomic<bool> stop{false};
            std::thread([&stop] {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                stop = true;
            }).detach();
            Loop(d, stop);
            d.close();
            d.close();  // a second close does nothing
            d.wait();   // nor does a wait on a closed driver
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(SdlDriverEnd, TheProcessMayEndFromAnotherThreadWhileTheMainThreadSleeps) {
    EXPECT_EXIT(
        {
            DisplayDriver& d = OpenWithAWindow();
            WakeForever(d);
            std::thread([] {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                std::exit(0);
            }).detach();
            std::atomic<bool> stop{false};
            Loop(d, stop);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
