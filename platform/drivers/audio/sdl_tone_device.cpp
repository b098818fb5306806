// The tone device on SDL's audio output. SDL's audio is started by itself
// (SDL_AudioInit), not as a subsystem: the subsystems' counts are shared
// with the display, which the main thread closes while this device may
// still be opening on the player's thread.
//
// A close runs on a thread of its own, and the next open waits for it.
// SDL's PulseAudio output sleeps in its connection's poll until the server
// next asks for samples, and its close waits for that thread without
// waking it: a server whose sink was idle asks only after its whole idle
// latency (two seconds on a null sink), so a close right after a tone
// began would hold up the player, and the program's end, that long.
#include "platform/drivers/audio/sdl_tone_device.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <numbers>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/drivers/audio/alsa_quiet.h"

namespace vpm {
namespace {

constexpr int kWantedRate = 48000;
constexpr double kAmplitude = 0.25 * 32767.0;  // a moderate volume
constexpr double kFadeSeconds = 0.005;         // ramps that keep the tone from clicking
constexpr int kLeadInMs = 10;

class SdlToneDevice final : public ToneDevice {
public:
    bool open() override {
        // SDL's audio may start again only once the last close has ended.
        closing_->waitUntilDone();
        QuietAlsaErrors();
        if (SDL_AudioInit(nullptr) != 0) return false;
        SDL_AudioSpec want{};
        want.freq = kWantedRate;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = 1024;
        SDL_AudioSpec have{};
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (device_ == 0) {
            quit();
            return false;
        }
        rate_ = have.freq > 0 ? have.freq : kWantedRate;
        // A new stream's first milliseconds may be skipped while it starts
        // (pulseaudio does): let them be silence, not the tone's ramp.
        std::vector<int16_t> leadIn(static_cast<size_t>(rate_) * kLeadInMs / 1000, 0);
        SDL_QueueAudio(device_, leadIn.data(), static_cast<Uint32>(leadIn.size() * sizeof(int16_t)));
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    bool lost() override { return device_ == 0 || SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED; }

    void play(const Tone& tone) override {
        const size_t count = static_cast<size_t>(rate_) * tone.milliseconds / 1000;
        if (count == 0 || device_ == 0) return;
        std::vector<int16_t> samples(count);
        const double fade = std::min(kFadeSeconds * rate_, count / 2.0);
        const double step = 2.0 * std::numbers::pi * tone.frequency / rate_;
        for (size_t i = 0; i < count; ++i) {
            double gain = 1.0;
            const double fromStart = static_cast<double>(i);
            const double toEnd = static_cast<double>(count - 1 - i);
            if (fade > 0) gain = std::min({1.0, fromStart / fade, toEnd / fade});
            samples[i] = static_cast<int16_t>(std::lround(kAmplitude * gain * std::sin(step * fromStart)));
        }
        SDL_QueueAudio(device_, samples.data(), static_cast<Uint32>(samples.size() * sizeof(int16_t)));
    }

    void close() override {
        const SDL_AudioDeviceID device = std::exchange(device_, 0);
        std::shared_ptr<Closing> closing = closing_;
        closing->begin();
        auto work = [device, closing] {
            // SDL stops feeding the stream before it waits for its thread:
            // nothing more of the tone reaches the server.
            if (device != 0) SDL_CloseAudioDevice(device);
            quit();
            closing->end();
        };
        try {
            // Left to itself: at the program's end the process goes first,
            // and the server drops the stream with the connection.
            std::thread(work).detach();
        } catch (const std::system_error&) {
            work();
        }
        // What SDL kept for this thread (the player's) is freed here; the
        // closing thread frees its own.
        SDL_TLSCleanup();
    }

private:
    // Whether a close is still under way; shared with the thread doing it,
    // which may outlive the device.
    class Closing {
    public:
        void begin() {
            std::lock_guard lock(mutex_);
            underWay_ = true;
        }
        void end() {
            std::lock_guard lock(mutex_);
            underWay_ = false;
            ended_.notify_all();
        }
        void waitUntilDone() {
            std::unique_lock lock(mutex_);
            ended_.wait(lock, [&] { return !underWay_; });
        }

    private:
        std::mutex mutex_;
        std::condition_variable ended_;
        bool underWay_ = false;
    };

    static void quit() {
        SDL_AudioQuit();
        // SDL keeps per-thread state for the threads that call it that only
        // this call frees.
        SDL_TLSCleanup();
    }

    SDL_AudioDeviceID device_ = 0;
    int rate_ = kWantedRate;
    std::shared_ptr<Closing> closing_ = std::make_shared<Closing>();
};

}  // namespace

std::unique_ptr<ToneDevice> MakeSdlToneDevice() { return std::make_unique<SdlToneDevice>(); }

}  // namespace vpm
