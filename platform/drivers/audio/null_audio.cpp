/*
 * Keeps one process-wide log of beeps and alarms under a single mutex, which also guards the hold
 * and ending flags. A beep is logged first and then blocks on letGo until the hold is lifted and
 * its length has passed; programEnding cuts both waits short, until close clears the flag again.
 * Tests wait on the other condition, recorded, and so can see a beep while its caller is still
 * blocked.
 */
#include "platform/drivers/audio/null_audio.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/drivers/driver_log.h"

namespace vpm {
namespace {

struct BeepLog {
    std::mutex mutex;
    std::condition_variable recorded;
    std::vector<BeepRecord> beeps;
    bool held = false;
    bool ending = false;  // the program is ending: no beep waits
    std::condition_variable letGo;
};

BeepLog& Log() {
    static BeepLog* log = new BeepLog;  // outlives threads still beeping at exit
    return *log;
}

// Outside the mutex and relaxed, since no other data depends on it; a change does not reach a beep
// already in its timed wait.
std::atomic<bool> g_wait{true};

}  // namespace

namespace {
void Record(unsigned frequency, unsigned milliseconds) {
    BeepLog& log = Log();
    std::lock_guard<std::mutex> lock(log.mutex);
    log.beeps.push_back(BeepRecord{frequency, milliseconds});
    log.recorded.notify_all();
}
}  // namespace

void NullAudioDriver::alarm(unsigned frequency, unsigned milliseconds) { Record(frequency, milliseconds); }

void NullAudioDriver::beep(unsigned frequency, unsigned milliseconds) {
    // Record locks the same mutex itself, so it has to finish before the lock below is taken, or
    // the thread would block on itself.
    Record(frequency, milliseconds);
    BeepLog& log = Log();
    std::unique_lock<std::mutex> lock(log.mutex);
    log.letGo.wait(lock, [&] { return !log.held || log.ending; });
    // The caller expects the call to take the tone's length.
    if (g_wait.load(std::memory_order_relaxed) && milliseconds > 0)
        log.letGo.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] { return log.ending; });
}

void NullAudioDriver::programEnding() {
    BeepLog& log = Log();
    std::lock_guard<std::mutex> lock(log.mutex);
    log.ending = true;
    log.letGo.notify_all();
}

void NullAudioDriver::close() {
    RecordDriverClose("audio");
    BeepLog& log = Log();
    std::lock_guard<std::mutex> lock(log.mutex);
    log.ending = false;
}

NullAudioDriver& NullAudio() {
    static NullAudioDriver* driver = new NullAudioDriver;
    return *driver;
}

std::vector<BeepRecord> NullAudioBeeps() {
    BeepLog& log = Log();
    std::lock_guard<std::mutex> lock(log.mutex);
    return log.beeps;
}

void NullAudioReset() {
    BeepLog& log = Log();
    std::lock_guard<std::mutex> lock(log.mutex);
    // Empties the log alone: a hold, the ending flag and the wait setting stay as they are, and
    // later counts start from zero.
    log.beeps.clear();
}

void NullAudioSetWait(bool wait) { g_wait.store(wait, std::memory_order_relaxed); }

void NullAudioHold(bool hold) {
    BeepLog& log = Log();
    std::lock_guard<std::mutex> lock(log.mutex);
    log.held = hold;
    log.letGo.notify_all();
}

bool NullAudioWaitForBeeps(size_t count, long timeoutMs) {
    BeepLog& log = Log();
    std::unique_lock<std::mutex> lock(log.mutex);
    auto enough = [&] { return log.beeps.size() >= count; };
    if (timeoutMs < 0) {
        log.recorded.wait(lock, enough);
        return true;
    }
    // Returns whether enough beeps are logged when the wait ends, so a timeout of 0 simply checks
    // the log.
    return log.recorded.wait_for(lock, std::chrono::milliseconds(timeoutMs), enough);
}

}  // namespace vpm
