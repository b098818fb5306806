// The SDL audio driver on SDL's dummy device and on one that cannot open:
// either way a beep takes its time and comes back; the device is opened
// once whoever beeps first, and a device that would not open is tried
// again at the next beep.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/drivers/audio/sdl_audio.h"

namespace {

using Clock = std::chrono::steady_clock;

void ExpectBeepsTakeTheirTime() {
    for (unsigned ms : {0u, 30u, 45u}) {
        const auto start = Clock::now();
        vpm::SdlAudio().beep(440, ms);
        EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(ms));
    }
}

TEST(SdlAudio, BeepsOnTheDummyDevice) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ExpectBeepsTakeTheirTime();
    const vpm::TonePlayerReport report = vpm::SdlAudioSettle();
    EXPECT_TRUE(report.deviceOpen);
    EXPECT_EQ(report.openAttempts, 1u);
    EXPECT_EQ(report.tonesPlayed, 2u) << "a 0 ms beep plays nothing";
    EXPECT_EQ(report.tonesSilent, 0u);
}

TEST(SdlAudio, BeepsWithoutAnyDevice) {
    setenv("SDL_AUDIODRIVER", "no-such-audio-driver", 1);
    ExpectBeepsTakeTheirTime();
    const vpm::TonePlayerReport report = vpm::SdlAudioSettle();
    EXPECT_FALSE(report.deviceOpen);
    EXPECT_EQ(report.openAttempts, 2u) << "a device that failed is tried again at the next beep";
    EXPECT_EQ(report.tonesPlayed, 0u);
    EXPECT_EQ(report.tonesSilent, 2u);
}

TEST(SdlAudio, FirstBeepsFromSeveralThreadsOpenTheDeviceOnce) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::vector<std::thread> threads;
    for (int i = 0; i < 3; ++i) threads.emplace_back([] { vpm::SdlAudio().beep(880, 20); });
    for (auto& t : threads) t.join();
    const vpm::TonePlayerReport report = vpm::SdlAudioSettle();
    EXPECT_EQ(report.openAttempts, 1u);
    EXPECT_EQ(report.tonesPlayed, 3u);
}

TEST(SdlAudio, CloseReleasesTheDeviceAndALaterBeepOpensItAgain) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    vpm::SdlAudio().close();  // never beeped: nothing to do
    vpm::SdlAudio().beep(440, 10);
    EXPECT_TRUE(vpm::SdlAudioSettle().deviceOpen);
    vpm::SdlAudio().close();
    EXPECT_FALSE(vpm::SdlAudioSettle().deviceOpen);
    vpm::SdlAudio().beep(440, 10);
    const vpm::TonePlayerReport report = vpm::SdlAudioSettle();
    EXPECT_TRUE(report.deviceOpen);
    EXPECT_EQ(report.openAttempts, 2u);
    EXPECT_EQ(report.tonesPlayed, 2u);
    vpm::SdlAudio().close();
}

// Once the program is ending no beep waits out its time, neither one that
// sounds nor a later one; after the close beeps take their time again.
TEST(SdlAudio, NoBeepWaitsOnceTheProgramIsEnding) {
    using namespace std::chrono_literals;
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const unsigned playedBefore = vpm::SdlAudioSettle().tonesPlayed;
    auto sounding = std::async(std::launch::async, [] { vpm::SdlAudio().beep(440, 20000); });
    while (vpm::SdlAudioSettle().tonesPlayed == playedBefore) std::this_thread::sleep_for(1ms);
    vpm::SdlAudio().programEnding();
    EXPECT_EQ(sounding.wait_for(10s), std::future_status::ready);
    auto later = std::async(std::launch::async, [] { vpm::SdlAudio().beep(440, 20000); });
    EXPECT_EQ(later.wait_for(10s), std::future_status::ready);
    vpm::SdlAudio().close();
    ExpectBeepsTakeTheirTime();
    vpm::SdlAudio().close();
}

// What f prints on stderr.
template <class F>
std::string StderrOf(F f) {
    char path[] = "/tmp/vortane-alsa-XXXXXX";
    const int capture = mkstemp(path);
    if (capture < 0) return "(no capture)";
    std::fflush(stderr);
    const int saved = dup(2);
    dup2(capture, 2);
    f();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    close(capture);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    unlink(path);
    return text.str();
}

// On a machine without a sound card libasound would print its complaints;
// with a card it prints nothing anyway. Either way stderr stays empty.
TEST(SdlAudio, AlsaWithoutACardPrintsNothing) {
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    EXPECT_EQ(StderrOf([] {
                  vpm::SdlAudio().beep(440, 10);
                  vpm::SdlAudioSettle();
                  vpm::SdlAudio().close();
              }),
              "");
}

// Left to itself the sound library would look for a server in the home
// and temporary folders, making its own folders there (or printing that
// it cannot). Without a server it makes nothing and says nothing.
TEST(SdlAudio, WithoutASoundServerNothingIsMadeAndNothingPrinted) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("vortane-home-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "home");
    fs::create_directories(root / "tmp");
    for (const char* missingHome : {"", "/no/such/home"}) {
        SCOPED_TRACE(*missingHome ? "a missing home" : "an empty home");
        setenv("HOME", *missingHome ? missingHome : (root / "home").c_str(), 1);
        setenv("TMPDIR", (root / "tmp").c_str(), 1);
        unsetenv("XDG_RUNTIME_DIR");
        unsetenv("PULSE_SERVER");
        unsetenv("SDL_AUDIODRIVER");
        vpm::SdlAudio().prepareEnvironment();
        EXPECT_EQ(StderrOf([] {
                      vpm::SdlAudio().beep(440, 10);
                      EXPECT_FALSE(vpm::SdlAudioSettle().deviceOpen);
                      vpm::SdlAudio().close();
                  }),
                  "");
        EXPECT_EQ(fs::directory_iterator(root / "home"), fs::directory_iterator());
        EXPECT_EQ(fs::directory_iterator(root / "tmp"), fs::directory_iterator());
    }
    fs::remove_all(root);
}

}  // namespace
