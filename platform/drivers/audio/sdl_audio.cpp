// Beeps through SDL's audio queue, from a player thread of the driver's
// own: SDL keeps per-thread state for the threads that call it, a drawing
// thread ends after its beep, and the main thread never waits for a sound
// server. The device is opened at the first beep and again at a later one
// when it failed or was lost; a machine without sound still gets a beep
// that takes its time.
#include "platform/drivers/audio/sdl_audio.h"

#include <chrono>
#include <thread>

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
        player_.play(Tone{frequency, milliseconds});
        std::this_thread::sleep_until(until);
    }

    void alarm(unsigned frequency, unsigned milliseconds) override { player_.alarm(Tone{frequency, milliseconds}); }

    void close() override { player_.close(kCloseLimit); }

    TonePlayerReport settle() { return player_.settle(); }

private:
    TonePlayer player_{MakeSdlToneDevice()};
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
