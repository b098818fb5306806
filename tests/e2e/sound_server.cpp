/*
 * Runs a private pulseaudio as a child process and measures what is played on its null sink. The
 * server, the pactl queries and the parec recorder all start through spawn, whose environment
 * leads them to the same socket and folder. A recording needs a started server: startRecording
 * returns once samples reach the file, and stopRecording ends the recorder before it reads that
 * file back. MeasureTone uses no server and works on the returned samples alone.
 */
#include "sound_server.h"

#include <signal.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/support/wait_for.h"

namespace fs = std::filesystem;

SoundServer::SoundServer(const std::string& folder) : folder_(folder) {
    // Whatever stood at this path is deleted, so the folder must belong to the test alone.
    fs::remove_all(folder_);
    fs::create_directories(folder_ + "/home");
    fs::create_directories(folder_ + "/run");
    fs::permissions(folder_ + "/run", fs::perms::owner_all);
    socket_ = folder_ + "/native";
    recording_ = folder_ + "/recording.raw";
}

// The recorder goes before the server it is connected to, and the folder last, since both children
// write into it. The error code keeps a failed removal from throwing out of a destructor.
SoundServer::~SoundServer() {
    stopRecording();
    stop();
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

bool SoundServer::Installed() { return !FindInPath("pulseaudio").empty() && !FindInPath("parec").empty(); }

std::unique_ptr<ChildProcess> SoundServer::spawn(const std::vector<std::string>& argv, const std::string& out) {
    ChildOptions o;
    o.argv = argv;
    // Everything it needs is in the folder: it finds no home, runtime
    // folder, session bus or display of the machine's.
    o.environment = std::vector<std::string>{"PATH=/usr/bin:/bin",
                                             "HOME=" + folder_ + "/home",
                                             "XDG_RUNTIME_DIR=" + folder_ + "/run",
                                             "TMPDIR=" + folder_,
                                             "DBUS_SESSION_BUS_ADDRESS=disabled:",
                                             "PULSE_SERVER=" + address()};
    o.stdoutPath = out;
    o.stderrPath = folder_ + "/" + fs::path(argv[0]).filename().string() + ".err";
    // The polls run pactl many times with the same .err file; appending keeps the messages of
    // earlier runs.
    o.appendStderr = true;
    auto child = std::make_unique<ChildProcess>(o);
    // A child that did not start becomes null, so callers test just the pointer.
    if (!child->started()) child.reset();
    return child;
}

bool SoundServer::answers() {
    const std::unique_ptr<ChildProcess> info = spawn({"pactl", "info"}, "/dev/null");
    return info && info->wait().exitedWith(0);
}

bool SoundServer::playing() {
    const std::string out = folder_ + "/sink-inputs.txt";
    const std::unique_ptr<ChildProcess> list = spawn({"pactl", "list", "short", "sink-inputs"}, out);
    if (!list) return false;
    list->wait();
    std::error_code ec;
    // The short list has a line for each stream, so an empty file means silence. On failure
    // file_size returns the largest value, which passes the > 0 test, hence the check of ec.
    return fs::file_size(out, ec) > 0 && !ec;
}

bool SoundServer::start() {
    if (server_) return true;
    // With -n no default script is loaded, so the two modules named here make up the setup.
    // Undaemonized, the child is the server itself and gets the signals sent by pause and stop.
    server_ = spawn({"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                     "--disable-shm=yes", "--log-target=stderr",
                     "-L", "module-null-sink sink_name=vortane_test rate=48000 channels=1",
                     "-L", "module-native-protocol-unix auth-anonymous=1 socket=" + socket_},
                    "/dev/null");
    if (!server_) return false;
    bool gone = false;
    // The wait also ends when the server exits, so a failed start need not use up the 15 seconds;
    // gone tells the two outcomes apart.
    const bool up = WaitFor([&] { return (gone = !server_->running()) || (fs::exists(socket_) && answers()); }, 15000);
    if (gone) server_.reset();
    return up && !gone;
}

void SoundServer::stop() {
    if (!server_) return;
    // A process held by SIGSTOP does not act on SIGTERM until it is continued, and the wait below
    // would hang after pause().
    server_->signal(SIGCONT);
    server_->signal(SIGTERM);
    server_->wait();
    server_.reset();
    std::error_code ignored;
    // A socket file left behind would satisfy the exists check of the next start() too early.
    fs::remove(socket_, ignored);
}

void SoundServer::pause() {
    if (server_) server_->signal(SIGSTOP);
}

void SoundServer::resume() {
    if (server_) server_->signal(SIGCONT);
}

bool SoundServer::startRecording() {
    stopRecording();
    std::error_code ignored;
    fs::remove(recording_, ignored);  // its size tells when the recorder has started
    recorder_ = spawn({"parec", "--device=vortane_test.monitor", "--raw", "--format=s16le", "--rate=48000",
                       "--channels=1", "--latency-msec=10"},
                      recording_);
    if (!recorder_) return false;
    // Recording once the first samples (silence) arrive.
    bool recording = false;
    // The result of WaitFor is not used, because it is also true when the recorder died; recording
    // holds the answer.
    WaitFor(
        [&] {
            std::error_code ec;
            recording = fs::file_size(recording_, ec) > 0 && !ec;
            return recording || !recorder_->running();
        },
        10000, 10);
    return recording;
}

std::vector<int16_t> SoundServer::stopRecording() {
    if (!recorder_) return {};
    recorder_->signal(SIGINT);
    // The file is complete only after the recorder has ended.
    recorder_->wait();
    recorder_.reset();
    std::ifstream in(recording_, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> samples(bytes.size() / 2);
    // Low byte first; the unsigned casts stop sign extension. Bytes 0x34 0xFF give 0xFF34, which
    // is -204. An odd last byte is dropped.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) | (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
    return samples;
}

MeasuredTone MeasureTone(const std::vector<int16_t>& samples, int rate) {
    MeasuredTone t;
    // The envelope: the peak of each window a little longer than a period
    // of the lowest tone measured (3 ms), every tenth of a millisecond.
    const size_t window = static_cast<size_t>(3 * rate / 1000), step = std::max<size_t>(1, static_cast<size_t>(rate / 10000));
    std::vector<int> envelope;
    for (size_t at = 0; at + window <= samples.size(); at += step) {
        int peak = 0;
        for (size_t i = at; i < at + window; ++i) peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
        envelope.push_back(peak);
    }
    if (envelope.empty()) return t;
    const int peak = *std::max_element(envelope.begin(), envelope.end());
    if (peak < 1000) return t;  // silence (or noise)
    // Uses the step as rounded: at 48000 Hz it is 4 samples, or 1/12 ms, not a full tenth.
    const double msPerStep = 1000.0 * static_cast<double>(step) / rate;
    auto first = [&](double fraction) {
        for (size_t i = 0; i < envelope.size(); ++i)
            if (envelope[i] >= fraction * peak) return static_cast<double>(i);
        return 0.0;
    };
    auto last = [&](double fraction) {
        // The decrement inside the test lets the unsigned index reach 0 without wrapping.
        for (size_t i = envelope.size(); i-- > 0;)
            if (envelope[i] >= fraction * peak) return static_cast<double>(i);
        return 0.0;
    };
    t.found = true;
    t.startMs = first(0.5) * msPerStep;
    t.lengthMs = (last(0.5) - first(0.5)) * msPerStep;
    t.riseMs = (first(0.9) - first(0.1)) * msPerStep;
    t.fallMs = (last(0.1) - last(0.9)) * msPerStep;
    // Rising zero crossings of the steady middle part.
    const size_t from = static_cast<size_t>((first(0.9) + 20.0 / msPerStep) * static_cast<double>(step));
    // Each end is trimmed by 20 ms to keep the ramps out: at 48000 Hz that is 240 steps, or 960
    // samples.
    const size_t to = static_cast<size_t>((last(0.9) - 20.0 / msPerStep) * static_cast<double>(step));
    size_t firstCrossing = 0, lastCrossing = 0, crossings = 0;
    for (size_t i = from + 1; i < to && i < samples.size(); ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            if (crossings == 0) firstCrossing = i;
            lastCrossing = i;
            ++crossings;
        }
    }
    // N crossings span N - 1 periods: 67 crossings over 7200 samples at 48000 Hz give 66 * 48000 /
    // 7200 = 440 Hz. Fewer than two leave the frequency at 0.
    if (crossings > 1)
        t.frequency = static_cast<double>(crossings - 1) * rate / static_cast<double>(lastCrossing - firstCrossing);
    return t;
}
