// The thread that sounds tones, so that nobody else waits for a device.
// Callers hand a tone over and return; the player opens the device when a
// tone comes, opens it again when it failed or was lost before, and plays.
// A sound server that hangs holds up the player alone: shutdown waits for
// it a bounded time and then leaves it behind.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/drivers/audio/tone_device.h"

namespace vpm {

// What the player did so far, for tests.
struct TonePlayerReport {
    unsigned openAttempts;  // every open of the device, the failed ones too
    bool deviceOpen;
    unsigned tonesPlayed;   // tones given to the device
    unsigned tonesSilent;   // tones with no device to play on
};

class TonePlayer {
public:
    explicit TonePlayer(std::unique_ptr<ToneDevice> device);
    // Never while the player runs: the driver keeps its player for the
    // whole process.
    ~TonePlayer();
    TonePlayer(const TonePlayer&) = delete;
    TonePlayer& operator=(const TonePlayer&) = delete;

    // An alarm: sounded when nothing sounds, dropped otherwise (a tone is
    // waiting or playing, or the last one's time is not up). True when
    // taken. Never waits.
    bool alarm(const Tone& tone);
    // A tone that is played after those before it (a few are kept; more
    // are dropped). Never waits; the caller waits out its time if it must.
    void play(const Tone& tone);

    // Lets the device go and ends the thread, waiting at most `limit`.
    // True when the player ended in time; false when it is left behind,
    // stuck in the device, and every later tone is dropped.
    bool close(std::chrono::milliseconds limit);

    // Waits until the player has dealt with every tone handed over (or has
    // ended, or was left behind), then reports.
    TonePlayerReport settle();

private:
    // The state the player shares with its callers; on the heap, so that
    // a player left behind can still use it after close() returned.
    struct Shared {
        std::mutex mutex;
        std::condition_variable wake;     // a tone, or the close
        std::condition_variable changed;  // a tone dealt with, or the end
        std::deque<Tone> tones;
        bool busy = false;      // the player holds a tone
        bool running = false;   // the thread exists and has not ended
        bool closing = false;
        bool abandoned = false; // left behind in a device that hangs
        std::chrono::steady_clock::time_point soundingUntil{};
        unsigned handedOver = 0;
        unsigned handled = 0;
        TonePlayerReport report{};
        std::unique_ptr<ToneDevice> device;
    };
    static void Run(const std::shared_ptr<Shared>& shared);
    // Caller holds the mutex. False when no thread could be started.
    bool startLocked();

    std::shared_ptr<Shared> shared_;
    std::thread thread_;
};

}  // namespace vpm
