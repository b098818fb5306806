#include "platform/drivers/audio/tone_player.h"

#include <system_error>
#include <utility>

namespace vpm {

namespace {
// Tones kept while the device is busy; more would only pile up behind a
// server that hangs.
constexpr size_t kMostWaiting = 4;
}  // namespace

TonePlayer::TonePlayer(std::unique_ptr<ToneDevice> device) : shared_(std::make_shared<Shared>()) {
    shared_->device = std::move(device);
}

TonePlayer::~TonePlayer() {
    // A thread still running holds its own reference to the shared state.
    if (thread_.joinable()) thread_.detach();
}

bool TonePlayer::startLocked() {
    Shared& s = *shared_;
    if (s.running) return true;
    if (s.abandoned) return false;
    if (thread_.joinable()) thread_.join();  // ended: a close took it
    try {
        thread_ = std::thread(&TonePlayer::Run, shared_);
    } catch (const std::system_error&) {
        return false;
    }
    s.running = true;
    return true;
}

bool TonePlayer::alarm(const Tone& tone) {
    if (tone.frequency == 0 || tone.milliseconds == 0) return false;
    Shared& s = *shared_;
    std::lock_guard lock(s.mutex);
    const auto now = std::chrono::steady_clock::now();
    if (s.closing || s.busy || !s.tones.empty() || now < s.soundingUntil) return false;
    if (!startLocked()) return false;
    s.tones.push_back(tone);
    s.soundingUntil = now + std::chrono::milliseconds(tone.milliseconds);
    ++s.handedOver;
    s.wake.notify_one();
    return true;
}

void TonePlayer::play(const Tone& tone) {
    if (tone.frequency == 0 || tone.milliseconds == 0) return;
    Shared& s = *shared_;
    std::lock_guard lock(s.mutex);
    if (s.closing || s.tones.size() >= kMostWaiting || !startLocked()) return;
    const auto now = std::chrono::steady_clock::now();
    s.tones.push_back(tone);
    s.soundingUntil = std::max(s.soundingUntil, now) + std::chrono::milliseconds(tone.milliseconds);
    ++s.handedOver;
    s.wake.notify_one();
}

namespace {
// A player left behind that comes back from its device touches it no
// more: the process may be ending around it.
template <class Shared>
bool abandonedNow(Shared& s) {
    std::lock_guard lock(s.mutex);
    return s.abandoned;
}
}  // namespace

void TonePlayer::Run(const std::shared_ptr<Shared>& shared) {
    Shared& s = *shared;
    ToneDevice& device = *s.device;
    bool open = false;
    for (;;) {
        Tone tone{};
        {
            std::unique_lock lock(s.mutex);
            s.wake.wait(lock, [&] { return !s.tones.empty() || s.closing; });
            if (s.tones.empty()) break;
            tone = s.tones.front();
            s.tones.pop_front();
            s.busy = true;
        }
        // A device that went (the server stopped or restarted) is closed
        // and opened anew; one that would not open is tried again.
        if (open && device.lost()) {
            device.close();
            open = false;
        }
        unsigned attempts = 0;
        if (!open) {
            ++attempts;
            open = device.open();
        }
        if (abandonedNow(s)) return;
        if (open) device.play(tone);
        std::lock_guard lock(s.mutex);
        s.report.openAttempts += attempts;
        ++(open ? s.report.tonesPlayed : s.report.tonesSilent);
        s.report.deviceOpen = open;
        s.busy = false;
        ++s.handled;
        s.changed.notify_all();
    }
    if (open) device.close();
    std::lock_guard lock(s.mutex);
    s.report.deviceOpen = false;
    s.running = false;
    s.changed.notify_all();
}

bool TonePlayer::close(std::chrono::milliseconds limit) {
    Shared& s = *shared_;
    std::unique_lock lock(s.mutex);
    if (!s.running) {
        lock.unlock();
        if (thread_.joinable()) thread_.join();
        return true;
    }
    s.closing = true;
    s.tones.clear();
    s.wake.notify_one();
    const bool ended = s.changed.wait_for(lock, limit, [&] { return !s.running; });
    if (!ended) {
        // Stuck in the device (a sound server that accepts and never
        // answers): nothing here may wait for it any longer.
        s.abandoned = true;
        lock.unlock();
        thread_.detach();
        return false;
    }
    s.closing = false;
    s.handled = s.handedOver;  // the tones cleared above count as dealt with
    lock.unlock();
    thread_.join();
    return true;
}

TonePlayerReport TonePlayer::settle() {
    Shared& s = *shared_;
    std::unique_lock lock(s.mutex);
    s.changed.wait(lock, [&] { return s.handled == s.handedOver || !s.running || s.abandoned; });
    return s.report;
}

}  // namespace vpm
