#include "sound_server.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "xserver_state.h"

namespace fs = std::filesystem;

SoundServer::SoundServer(const std::string& folder) : folder_(folder) {
    fs::remove_all(folder_);
    fs::create_directories(folder_ + "/home");
    fs::create_directories(folder_ + "/run");
    fs::permissions(folder_ + "/run", fs::perms::owner_all);
    socket_ = folder_ + "/native";
    recording_ = folder_ + "/recording.raw";
}

SoundServer::~SoundServer() {
    stopRecording();
    stop();
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

bool SoundServer::Installed() { return !FindInPath("pulseaudio").empty() && !FindInPath("parec").empty(); }

pid_t SoundServer::spawn(const std::vector<std::string>& argv, const std::string& out) {
    // Everything it needs is in the folder: it finds no home, runtime
    // folder, session bus or display of the machine's.
    std::vector<std::string> env = {"PATH=/usr/bin:/bin", "HOME=" + folder_ + "/home",
                                    "XDG_RUNTIME_DIR=" + folder_ + "/run", "TMPDIR=" + folder_,
                                    "DBUS_SESSION_BUS_ADDRESS=disabled:", "PULSE_SERVER=" + address()};
    std::vector<char*> envp, args;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> a = argv;
    for (auto& s : a) args.push_back(s.data());
    args.push_back(nullptr);
    const std::string binary = FindInPath(argv[0]);
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        const int in = open("/dev/null", O_RDONLY);
        const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open((folder_ + "/" + fs::path(argv[0]).filename().string() + ".err").c_str(),
                             O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (in < 0 || o < 0 || err < 0) _exit(127);
        dup2(in, 0);
        dup2(o, 1);
        dup2(err, 2);
        execve(binary.c_str(), args.data(), envp.data());
        _exit(127);
    }
    return pid;
}

bool SoundServer::answers() {
    const pid_t pid = spawn({"pactl", "info"}, "/dev/null");
    if (pid < 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool SoundServer::playing() {
    const std::string out = folder_ + "/sink-inputs.txt";
    const pid_t pid = spawn({"pactl", "list", "short", "sink-inputs"}, out);
    if (pid < 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    std::error_code ec;
    return fs::file_size(out, ec) > 0 && !ec;
}

bool SoundServer::start() {
    if (server_ > 0) return true;
    server_ = spawn({"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                     "--disable-shm=yes", "--log-target=stderr",
                     "-L", "module-null-sink sink_name=vortane_test rate=48000 channels=1",
                     "-L", "module-native-protocol-unix auth-anonymous=1 socket=" + socket_},
                    "/dev/null");
    if (server_ < 0) return false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < until) {
        if (waitpid(server_, nullptr, WNOHANG) == server_) {
            server_ = -1;
            return false;
        }
        if (fs::exists(socket_) && answers()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

void SoundServer::stop() {
    if (server_ <= 0) return;
    kill(server_, SIGCONT);
    kill(server_, SIGTERM);
    waitpid(server_, nullptr, 0);
    server_ = -1;
    std::error_code ignored;
    fs::remove(socket_, ignored);
}

void SoundServer::pause() {
    if (server_ > 0) kill(server_, SIGSTOP);
}

void SoundServer::resume() {
    if (server_ > 0) kill(server_, SIGCONT);
}

bool SoundServer::startRecording() {
    stopRecording();
    std::error_code ignored;
    fs::remove(recording_, ignored);  // its size tells when the recorder has started
    recorder_ = spawn({"parec", "--device=vortane_test.monitor", "--raw", "--format=s16le", "--rate=48000",
                       "--channels=1", "--latency-msec=10"},
                      recording_);
    if (recorder_ < 0) return false;
    // Recording once the first samples (silence) arrive.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
        std::error_code ec;
        if (fs::file_size(recording_, ec) > 0 && !ec) return true;
        if (waitpid(recorder_, nullptr, WNOHANG) == recorder_) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

std::vector<int16_t> SoundServer::stopRecording() {
    if (recorder_ <= 0) return {};
    kill(recorder_, SIGINT);
    waitpid(recorder_, nullptr, 0);
    recorder_ = -1;
    std::ifstream in(recording_, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> samples(bytes.size() / 2);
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
    const double msPerStep = 1000.0 * static_cast<double>(step) / rate;
    auto first = [&](double fraction) {
        for (size_t i = 0; i < envelope.size(); ++i)
            if (envelope[i] >= fraction * peak) return static_cast<double>(i);
        return 0.0;
    };
    auto last = [&](double fraction) {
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
    const size_t to = static_cast<size_t>((last(0.9) - 20.0 / msPerStep) * static_cast<double>(step));
    size_t firstCrossing = 0, lastCrossing = 0, crossings = 0;
    for (size_t i = from + 1; i < to && i < samples.size(); ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            if (crossings == 0) firstCrossing = i;
            lastCrossing = i;
            ++crossings;
        }
    }
    if (crossings > 1)
        t.frequency = static_cast<double>(crossings - 1) * rate / static_cast<double>(lastCrossing - firstCrossing);
    return t;
}
