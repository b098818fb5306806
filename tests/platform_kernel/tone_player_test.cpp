// The tone player with devices that misbehave as sound servers do: one
// that hangs until the test lets it go, one that will not open at first,
// one that is lost while open. Whatever the device does, handing over a
// tone returns, an alarm over a sounding one is dropped, a failed or lost
// device is opened again at the next tone, and a close gives up on a
// device that hangs.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/drivers/audio/tone_player.h"

namespace {

using namespace std::chrono_literals;
using vpm::Tone;

// What a fake device was asked, shared with the test (the player owns the
// device and may outlive the test's use of it).
struct DeviceLog {
    std::mutex mutex;
    std::condition_variable changed;
    bool hang = false;        // open() and play() wait while this holds
    int failOpens = 0;        // this many opens fail
    bool lose = false;        // the open device reports it is gone
    int opens = 0, closes = 0, plays = 0, inside = 0;
    bool destroyed = false;

    void waitWhileHanging(std::unique_lock<std::mutex>& lock) {
        ++inside;
        changed.notify_all();
        changed.wait(lock, [&] { return !hang; });
        --inside;
    }
    void release() {
        std::lock_guard lock(mutex);
        hang = false;
        changed.notify_all();
    }
    // Waits until a call is held inside the device.
    bool waitInside() {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 10s, [&] { return inside > 0; });
    }
};

class FakeDevice final : public vpm::ToneDevice {
public:
    explicit FakeDevice(std::shared_ptr<DeviceLog> log) : log_(std::move(log)) {}
    ~FakeDevice() override {
        std::lock_guard lock(log_->mutex);
        log_->destroyed = true;
        log_->changed.notify_all();
    }
    bool open() override {
        std::unique_lock lock(log_->mutex);
        ++log_->opens;
        log_->waitWhileHanging(lock);
        if (log_->failOpens > 0) {
            --log_->failOpens;
            return false;
        }
        return true;
    }
    bool lost() override {
        std::lock_guard lock(log_->mutex);
        return std::exchange(log_->lose, false);
    }
    void play(const Tone&) override {
        std::unique_lock lock(log_->mutex);
        ++log_->plays;
        log_->waitWhileHanging(lock);
    }
    void close() override {
        std::lock_guard lock(log_->mutex);
        ++log_->closes;
    }

private:
    std::shared_ptr<DeviceLog> log_;
};

struct PlayerWithFake {
    std::shared_ptr<DeviceLog> log = std::make_shared<DeviceLog>();
    vpm::TonePlayer player{std::make_unique<FakeDevice>(log)};
};

// Runs f on another thread; true when it returned while the device still
// hangs (the test releases the device only afterwards).
template <class F>
bool ReturnsWhileTheDeviceHangs(F f) {
    auto done = std::async(std::launch::async, f);
    return done.wait_for(10s) == std::future_status::ready;
}

TEST(TonePlayer, AlarmsReturnWhileTheDeviceHangsAndThoseOverASoundingOneAreDropped) {
    for (bool hangInOpen : {true, false}) {
        SCOPED_TRACE(hangInOpen ? "the device hangs in its open" : "the device hangs in its play");
        PlayerWithFake p;
        if (!hangInOpen) {
            // Opened once, then the next tone hangs in the play.
            ASSERT_TRUE(p.player.alarm(Tone{880, 1}));
            p.player.settle();
            std::this_thread::sleep_for(5ms);  // past the first alarm's time
        }
        p.log->hang = true;
        bool taken = false;
        EXPECT_TRUE(ReturnsWhileTheDeviceHangs([&] { taken = p.player.alarm(Tone{880, 40}); }));
        EXPECT_TRUE(taken);
        ASSERT_TRUE(p.log->waitInside());
        // Key after refused key, each with its alarm: none of them waits,
        // none is queued behind the one that sounds.
        int more = 0;
        EXPECT_TRUE(ReturnsWhileTheDeviceHangs([&] {
            for (int i = 0; i < 1000; ++i) more += p.player.alarm(Tone{880, 40}) ? 1 : 0;
        }));
        EXPECT_EQ(more, 0);
        p.log->release();
        p.player.settle();
        EXPECT_EQ(p.log->opens, 1);
        EXPECT_EQ(p.log->plays, hangInOpen ? 1 : 2);
        EXPECT_TRUE(p.player.close(10s));
    }
}

TEST(TonePlayer, AnAlarmAfterTheLastHasSoundedIsTaken) {
    PlayerWithFake p;
    ASSERT_TRUE(p.player.alarm(Tone{880, 1}));
    p.player.settle();
    std::this_thread::sleep_for(5ms);
    EXPECT_TRUE(p.player.alarm(Tone{880, 1}));
    p.player.settle();
    EXPECT_EQ(p.log->plays, 2);
    EXPECT_TRUE(p.player.close(10s));
}

TEST(TonePlayer, PlayedTonesQueueBehindEachOtherUpToAFew) {
    PlayerWithFake p;
    p.log->hang = true;
    EXPECT_TRUE(ReturnsWhileTheDeviceHangs([&] {
        for (int i = 0; i < 100; ++i) p.player.play(Tone{440, 200});
    }));
    p.log->release();
    const vpm::TonePlayerReport report = p.player.settle();
    EXPECT_GE(report.tonesPlayed, 2u) << "tones handed over while the device was busy are played after it";
    EXPECT_LE(report.tonesPlayed, 6u) << "a device that hangs does not pile tones up behind it";
    EXPECT_TRUE(p.player.close(10s));
}

TEST(TonePlayer, ADeviceThatFailedOrWasLostIsOpenedAgainAtTheNextTone) {
    PlayerWithFake p;
    p.log->failOpens = 2;  // no server yet
    p.player.play(Tone{440, 1});
    p.player.play(Tone{440, 1});
    vpm::TonePlayerReport report = p.player.settle();
    EXPECT_EQ(report.openAttempts, 2u);
    EXPECT_EQ(report.tonesSilent, 2u);
    EXPECT_FALSE(report.deviceOpen);
    p.player.play(Tone{440, 1});  // the server has started
    report = p.player.settle();
    EXPECT_TRUE(report.deviceOpen);
    EXPECT_EQ(report.tonesPlayed, 1u);
    // The server restarts: the open device is gone.
    p.log->lose = true;
    p.player.play(Tone{440, 1});
    report = p.player.settle();
    EXPECT_EQ(report.openAttempts, 4u);
    EXPECT_EQ(report.tonesPlayed, 2u);
    EXPECT_EQ(p.log->closes, 1) << "the lost device is closed before the new one opens";
    EXPECT_TRUE(p.player.close(10s));
    EXPECT_EQ(p.log->closes, 2);
}

TEST(TonePlayer, CloseGivesUpOnADeviceThatHangsAndLaterTonesAreDropped) {
    auto log = std::make_shared<DeviceLog>();
    auto player = std::make_unique<vpm::TonePlayer>(std::make_unique<FakeDevice>(log));
    log->hang = true;  // a stopped server: the connect never returns
    player->play(Tone{440, 200});
    ASSERT_TRUE(log->waitInside());
    bool ended = true;
    EXPECT_TRUE(ReturnsWhileTheDeviceHangs([&] { ended = player->close(50ms); }));
    EXPECT_FALSE(ended);
    EXPECT_TRUE(ReturnsWhileTheDeviceHangs([&] {
        player->play(Tone{440, 200});
        EXPECT_FALSE(player->alarm(Tone{880, 40}));
    }));
    // The server resumes: the player left behind ends by itself without
    // touching the device again (the process may be ending around it).
    player.reset();
    log->release();
    std::unique_lock lock(log->mutex);
    EXPECT_TRUE(log->changed.wait_for(lock, 10s, [&] { return log->destroyed; }));
    EXPECT_EQ(log->opens, 1);
    EXPECT_EQ(log->plays, 0);
    EXPECT_EQ(log->closes, 0);
}

TEST(TonePlayer, ClosesInTimeWhenTheDeviceAnswersAndOpensAgainLater) {
    PlayerWithFake p;
    EXPECT_TRUE(p.player.close(10s)) << "never started";
    p.player.play(Tone{440, 1});
    p.player.settle();
    EXPECT_TRUE(p.player.close(10s));
    EXPECT_EQ(p.log->closes, 1);
    p.player.play(Tone{440, 1});
    const vpm::TonePlayerReport report = p.player.settle();
    EXPECT_TRUE(report.deviceOpen);
    EXPECT_EQ(report.openAttempts, 2u);
    EXPECT_TRUE(p.player.close(10s));
}

}  // namespace
