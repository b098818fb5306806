// A pulseaudio of the test's own: a null sink whose monitor the test
// records, on a socket in a folder of its own, with nothing of the user's
// (no home, no runtime folder, no session bus). Runs as root too.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/child_process.h"

class SoundServer {
public:
    // Where its socket, home and runtime folder go; made anew.
    explicit SoundServer(const std::string& folder);
    ~SoundServer();  // stops the server and any recording
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;

    static bool Installed();  // pulseaudio and parec are there
    // Starts the server and waits until it answers; false when it did not.
    bool start();
    void stop();
    void pause();   // SIGSTOP: it accepts connections and never answers
    void resume();
    // True when a program has a stream open on the sink (pactl lists a
    // sink input).
    bool playing();
    // "unix:/…/native", whether or not the server runs.
    std::string address() const { return "unix:" + socket_; }

    // Records the sink's monitor (48 kHz, mono, 16 bits) until
    // stopRecording(), which returns the samples.
    bool startRecording();
    std::vector<int16_t> stopRecording();

    static constexpr int kRate = 48000;

private:
    std::unique_ptr<ChildProcess> spawn(const std::vector<std::string>& argv, const std::string& out);
    bool answers();

    std::string folder_, socket_, recording_;
    std::unique_ptr<ChildProcess> server_, recorder_;
};

// The part of a recording where a tone sounds, measured.
struct MeasuredTone {
    bool found = false;
    double startMs = 0;     // where it rises through half its peak
    double lengthMs = 0;    // from half the peak up to half the peak down
    double riseMs = 0;      // from a tenth of the peak to nine tenths
    double fallMs = 0;      // likewise, at its end
    double frequency = 0;   // from the zero crossings of its middle part
};
MeasuredTone MeasureTone(const std::vector<int16_t>& samples, int rate);
