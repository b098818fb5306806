// Beeps through SDL's audio queue. The device is opened once, on the first
// beep; a machine without sound (or a device that will not open) still gets
// a beep that takes its time.
#include "platform/drivers/audio/sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <numbers>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/drivers/audio/alsa_quiet.h"

namespace vpm {
namespace {

constexpr int kWantedRate = 48000;
constexpr double kAmplitude = 0.25 * 32767.0;  // a moderate volume
constexpr double kFadeSeconds = 0.005;         // ramps that keep the tone from clicking

// Every SDL call happens on one thread of the driver's own, started with the
// first beep and kept until shutdown: SDL keeps per-thread state for the
// threads that call it, and a drawing thread ends after its beep. The
// beeping thread hands over the tone and waits out its length.
class SdlAudioDriver final : public AudioDriver {
public:
    void beep(unsigned frequency, unsigned milliseconds) override {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        if (milliseconds > 0 && frequency > 0) {
            std::lock_guard<std::mutex> lock(mutex_);
            if (startPlayer()) {
                tones_.push_back(Tone{frequency, milliseconds});
                ++handedOver_;
                wake_.notify_one();
            }
        }
        std::this_thread::sleep_until(until);
    }

    SdlAudioReport settle() {
        std::unique_lock<std::mutex> lock(mutex_);
        settled_.wait(lock, [this] { return handled_ == handedOver_; });
        return report_;
    }

    void close() override {
        std::thread player;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!playerStarted_) return;
            closing_ = true;
            player = std::move(player_);
            wake_.notify_one();
        }
        // The player finishes the tone it holds, releases the device and
        // the library, and ends; only this thread ever joins it.
        if (player.joinable()) player.join();
        std::lock_guard<std::mutex> lock(mutex_);
        closing_ = false;
        playerStarted_ = false;
    }

private:
    struct Tone {
        unsigned frequency;
        unsigned milliseconds;
    };

    // Caller holds mutex_. False when no thread could be started.
    bool startPlayer() {
        if (playerStarted_) return true;
        if (closing_) return false;
        try {
            player_ = std::thread(&SdlAudioDriver::play, this);
        } catch (const std::system_error&) {
            return false;
        }
        playerStarted_ = true;
        return true;
    }

    void play() {
        for (;;) {
            Tone tone{};
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [this] { return !tones_.empty() || closing_; });
                if (tones_.empty()) break;
                tone = tones_.front();
                tones_.pop_front();
            }
            const bool played = open();
            if (played) queueTone(tone.frequency, tone.milliseconds);
            std::lock_guard<std::mutex> lock(mutex_);
            ++(played ? report_.tonesQueued : report_.tonesSilent);
            report_.openAttempts = openAttempts_;
            report_.deviceOpen = device_ != 0;
            ++handled_;
            settled_.notify_all();
        }
        release();
    }

    // Player thread only, as it ends.
    void release() {
        if (device_ != 0) {
            SDL_CloseAudioDevice(device_);
            device_ = 0;
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
        tried_ = false;
        // SDL keeps per-thread state for this thread that only this call frees.
        SDL_TLSCleanup();
        std::lock_guard<std::mutex> lock(mutex_);
        report_.deviceOpen = false;
    }

    // Player thread only. True when a device is there to play on.
    bool open() {
        if (tried_) return device_ != 0;
        tried_ = true;
        ++openAttempts_;
        QuietAlsaErrors();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        SDL_AudioSpec want{};
        want.freq = kWantedRate;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = 1024;
        SDL_AudioSpec have{};
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (device_ == 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        rate_ = have.freq > 0 ? have.freq : kWantedRate;
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    void queueTone(unsigned frequency, unsigned milliseconds) {
        const size_t count = static_cast<size_t>(rate_) * milliseconds / 1000;
        if (count == 0) return;
        std::vector<int16_t> samples(count);
        const double fade = std::min(kFadeSeconds * rate_, count / 2.0);
        const double step = 2.0 * std::numbers::pi * frequency / rate_;
        for (size_t i = 0; i < count; ++i) {
            double gain = 1.0;
            const double fromStart = static_cast<double>(i);
            const double toEnd = static_cast<double>(count - 1 - i);
            if (fade > 0) gain = std::min({1.0, fromStart / fade, toEnd / fade});
            samples[i] = static_cast<int16_t>(std::lround(kAmplitude * gain * std::sin(step * fromStart)));
        }
        SDL_QueueAudio(device_, samples.data(), static_cast<Uint32>(samples.size() * sizeof(int16_t)));
    }

    std::mutex mutex_;  // guards the members up to the player's own
    std::condition_variable wake_;
    std::condition_variable settled_;
    std::deque<Tone> tones_;
    std::thread player_;
    bool playerStarted_ = false;
    bool closing_ = false;
    unsigned handedOver_ = 0;
    unsigned handled_ = 0;
    SdlAudioReport report_{};

    // Player thread only.
    bool tried_ = false;
    unsigned openAttempts_ = 0;
    SDL_AudioDeviceID device_ = 0;
    int rate_ = kWantedRate;
};

}  // namespace

namespace {
SdlAudioDriver& Driver() {
    // Never destroyed: a thread may still be beeping while the process exits.
    static SdlAudioDriver* driver = new SdlAudioDriver;
    return *driver;
}
}  // namespace

AudioDriver& SdlAudio() { return Driver(); }

SdlAudioReport SdlAudioSettle() { return Driver().settle(); }

}  // namespace vpm
