// The SDL audio driver on SDL's dummy device and on one that cannot open:
// either way a beep takes its time and comes back; the device is opened
// once whoever beeps first, and a device that would not open is tried
// again at the next beep.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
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

// On a machine without a sound card libasound would print its complaints;
// with a card it prints nothing anyway. Either way stderr stays empty.
TEST(SdlAudio, AlsaWithoutACardPrintsNothing) {
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    char path[] = "/tmp/vortane-alsa-XXXXXX";
    const int capture = mkstemp(path);
    ASSERT_GE(capture, 0);
    std::fflush(stderr);
    const int saved = dup(2);
    dup2(capture, 2);
    vpm::SdlAudio().beep(440, 10);
    vpm::SdlAudioSettle();
    vpm::SdlAudio().close();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    close(capture);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    unlink(path);
    EXPECT_EQ(text.str(), "");
}

}  // namespace
