// The null audio driver: records every beep instead of playing it, so tests
// can see what the program sounded. It still takes the beep's time, as a
// real one does, unless a benchmark turns that off, and like a real one it
// stops waiting when the program is ending.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/drivers/audio/audio.h"

namespace vpm {

struct BeepRecord {
    unsigned frequency;
    unsigned milliseconds;
};

class NullAudioDriver final : public AudioDriver {
public:
    void beep(unsigned frequency, unsigned milliseconds) override;
    // Recorded like a beep, without the wait.
    void alarm(unsigned frequency, unsigned milliseconds) override;
    void programEnding() override;
    void close() override;
};

NullAudioDriver& NullAudio();

// Inspection and control for the test API. All thread-safe.
std::vector<BeepRecord> NullAudioBeeps();
void NullAudioReset();
void NullAudioSetWait(bool wait);
// While held, beep() does not return until the hold is let go or the
// program is ending.
void NullAudioHold(bool hold);
// Waits until at least count beeps have been recorded or timeoutMs passed;
// true when they have.
bool NullAudioWaitForBeeps(size_t count, long timeoutMs);

}  // namespace vpm
