// The beep on a real sound server: a pulseaudio of the test's own with a
// null sink, recorded from its monitor. What is heard (a 440 Hz tone of
// 200 ms with short ramps), that the beep is back after the server starts
// late or restarts, that a stopped server holds up neither a close nor the
// program's end, and that a healthy one does not hold up the end either.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/drivers/audio/sdl_audio.h"
#include "program_process.h"
#include "sound_server.h"
#include "test_display.h"
#include "tests/support/wait_for.h"
#include "x11_screen.h"

// What SDL and libpulse keep at their end is theirs; the program's own
// leaks are checked on the null drivers.
extern "C" const char* __lsan_default_suppressions() { return "leak:libSDL2\nleak:libpulse\n"; }

namespace {

using namespace std::chrono_literals;

class Sound : public ::testing::Test {
protected:
    void SetUp() override {
        if (!SoundServer::Installed()) GTEST_SKIP() << "pulseaudio or parec is not installed (scripts/install-deps.sh --test)";
        server = std::make_unique<SoundServer>("/tmp/vortane-sound-" + std::to_string(getpid()));
        setenv("PULSE_SERVER", server->address().c_str(), 1);
        setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
    }

    // Beeps through the SDL driver while the sink is recorded.
    MeasuredTone beepRecorded() {
        EXPECT_TRUE(server->startRecording());
        vpm::SdlAudio().beep(440, 200);
        std::this_thread::sleep_for(300ms);  // the tone's end reaches the monitor
        return MeasureTone(server->stopRecording(), SoundServer::kRate);
    }

    std::unique_ptr<SoundServer> server;
};

TEST_F(Sound, TheBeepIsA440HzToneOf200msWithShortRamps) {
    ASSERT_TRUE(server->start());
    const MeasuredTone t = beepRecorded();
    ASSERT_TRUE(t.found) << "nothing was heard";
    EXPECT_NEAR(t.frequency, 440.0, 2.0);
    EXPECT_NEAR(t.lengthMs, 195.0, 4.0) << "200 ms, less half of each 5 ms ramp";
    // A 5 ms linear ramp rises from a tenth to nine tenths in 4 ms.
    EXPECT_NEAR(t.riseMs, 4.0, 1.0);
    EXPECT_NEAR(t.fallMs, 4.0, 1.0);
    vpm::SdlAudio().close();
}

TEST_F(Sound, TheBeepIsBackWhenTheServerStartsLateAndAfterItRestarts) {
    // No server yet: the beep takes its time in silence.
    vpm::SdlAudio().beep(440, 20);
    EXPECT_FALSE(vpm::SdlAudioSettle().deviceOpen);
    ASSERT_TRUE(server->start());
    EXPECT_TRUE(beepRecorded().found) << "the server started after the first beep";
    server->stop();
    ASSERT_TRUE(server->start());
    EXPECT_TRUE(beepRecorded().found) << "the server restarted";
    vpm::SdlAudio().close();
}

TEST_F(Sound, CloseLeavesAStoppedServerBehind) {
    ASSERT_TRUE(server->start());
    server->pause();  // accepts the connection, never answers it
    vpm::SdlAudio().beep(440, 20);
    auto closed = std::async(std::launch::async, [] { vpm::SdlAudio().close(); });
    EXPECT_EQ(closed.wait_for(10s), std::future_status::ready) << "the close waits for the stopped server";
    server->resume();
    closed.wait();
}

// The program with an alarm on its way to a stopped server: a session's
// end still ends it, with 0.
TEST_F(Sound, TheProgramEndsWithZeroWhileTheServerIsStopped) {
    const TestDisplay& display = PrepareTestDisplay();
    if (!display.usable) GTEST_SKIP() << display.whyNot;
    ASSERT_TRUE(server->start());
    server->pause();
    X11Screen screen;
    ASSERT_TRUE(screen.ok());
    ProgramProcess program({{"PULSE_SERVER", server->address()}, {"SDL_AUDIODRIVER", "pulseaudio"}});
    ASSERT_TRUE(WaitFor([&] { return screen.windowNamed("Vortane").has_value(); }, 20000)) << program.stderrText();
    const WindowBox frame = *screen.windowNamed("Vortane");
    // A character code page 850 has no byte for is refused with an alarm.
    Xdotool("mousemove " + std::to_string(frame.x + frame.width / 2) + " " + std::to_string(frame.y + frame.height / 2));
    Xdotool("type --delay 20 €€€");
    std::this_thread::sleep_for(300ms);
    program.signal(SIGTERM);
    EXPECT_EQ(program.waitExit(10000), 0) << program.stderrText();
    server->resume();
}

// Alt+F4 while the end-of-run beep sounds. The sink has just been in use
// (its monitor recorded) and idles now with the long latency of an idle
// sink, so the server first asks the new stream for samples about two
// seconds later: a close that waited for that request, or for the rest of
// the beep, held the program that long.
TEST_F(Sound, AltF4DuringTheEndBeepEndsTheProgramAtOnce) {
    const TestDisplay& display = PrepareTestDisplay();
    if (!display.usable) GTEST_SKIP() << display.whyNot;
    ASSERT_TRUE(server->start());
    X11Screen screen;
    ASSERT_TRUE(screen.ok());
    ProgramProcess program({{"PULSE_SERVER", server->address()}, {"SDL_AUDIODRIVER", "pulseaudio"}});
    // The main window, once painted (the window first named may be replaced
    // while it is set up).
    WindowBox frame;
    ASSERT_TRUE(WaitFor([&] {
        const std::vector<WindowBox> windows = screen.windowsOf(program.pid());
        if (windows.size() != 1) return false;
        frame = windows[0];
        return screen.shot().at(frame.x + frame.width / 2, frame.y + frame.height / 2) == 0xFFFFFF;
    }, 20000)) << program.stderrText();
    // Without a window manager the keys go to the window under the pointer.
    const std::string onMain = std::to_string(frame.x + frame.width / 2) + " " + std::to_string(frame.y + frame.height / 2);
    Xdotool("mousemove " + onMain);
    Xdotool("key alt+t Down Return");  // the Hénon dialog
    std::optional<WindowBox> dialog;
    ASSERT_TRUE(WaitFor([&] {
        for (const WindowBox& b : screen.windowsOf(program.pid()))
            if (b.id != frame.id && !b.popup) dialog = b;
        return dialog.has_value();
    }, 10000));
    ASSERT_TRUE(server->startRecording());
    server->stopRecording();
    Xdotool("mousemove " + std::to_string(dialog->x + dialog->width - 4) + " " + std::to_string(dialog->y + 4));
    // OK: the run's 1000 points take milliseconds, then it beeps.
    Xdotool("key Tab Tab space");
    Xdotool("mousemove " + onMain);
    // The program's stream appears with the beep, which then sounds for 200 ms.
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (!server->playing() && std::chrono::steady_clock::now() < until) {}
    ASSERT_TRUE(server->playing()) << "no beep: " << program.stderrText();
    const auto closed = std::chrono::steady_clock::now();
    Xdotool("key alt+F4");
    EXPECT_EQ(program.waitExit(10000), 0) << program.stderrText();
    EXPECT_LT(std::chrono::steady_clock::now() - closed, 500ms) << "the end waited for the beep or the server";
}

}  // namespace
