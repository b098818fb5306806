// Beeps through SDL's audio queue, from a player thread of the driver's
// own: SDL keeps per-thread state for the threads that call it, a drawing
// thread ends after its beep, and the main thread never waits for a sound
// server. The device is opened at the first beep and again at a later one
// when it failed or was lost; a machine without sound still gets a beep
// that takes its time. Once the program is ending, no beep waits: the
// window goes at once, and the tone with the device at shutdown.
#include "platform/drivers/audio/sdl_audio.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/drivers/audio/sdl_tone_device.h"
#include "platform/drivers/audio/sound_server.h"

namespace vpm {
namespace {

// How long shutdown waits for the player to let the device go. A server
// that answers lets go in a few milliseconds; one that is stuck is left.
constexpr std::chrono::milliseconds kCloseLimit{1000};

class SdlAudioDriver final : public AudioDriver {
public:
    void prepareEnvironment() override { NameTheSoundServer(); }

    void beep(unsigned frequency, unsigned milliseconds) override {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        std::unique_lock lock(mutex_);
        // A tone begun now would only be cut off, and could have the player
        // connect to a server while shutdown waits for it.
        if (ending_) return;
        player_.play(Tone{frequency, milliseconds});
        endingChanged_.wait_until(lock, until, [&] { return ending_; });
    }

    void alarm(unsigned frequency, unsigned milliseconds) override {
        std::lock_guard lock(mutex_);
        if (!ending_) player_.alarm(Tone{frequency, milliseconds});
    }

    void programEnding() override {
        std::lock_guard lock(mutex_);
        ending_ = true;
        endingChanged_.notify_all();
    }

    void close() override {
        player_.close(kCloseLimit);
        std::lock_guard lock(mutex_);
        ending_ = false;
    }

    TonePlayerReport settle() { return player_.settle(); }

private:
    TonePlayer player_{MakeSdlToneDevice()};
    std::mutex mutex_;
    std::condition_variable endingChanged_;
    bool ending_ = false;
};

SdlAudioDriver& Driver() {
    // Never destroyed: a thread may still be beeping while the process exits.
    static SdlAudioDriver* driver = new SdlAudioDriver;
    return *driver;
}

}  // namespace

AudioDriver& SdlAudio() { return Driver(); }

TonePlayerReport SdlAudioSettle() { return Driver().settle(); }

}  // namespace vpm
