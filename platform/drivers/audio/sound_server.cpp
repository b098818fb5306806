/*
 * Builds the space-separated list of unix sockets for PULSE_SERVER, the user's own before the
 * system-wide one. A runtime folder rules out the search under the home folder, even if no socket
 * exists in it. The system-wide socket is added in every case, so the list is never empty.
 */
#include "platform/drivers/audio/sound_server.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

namespace vpm {

namespace {

bool isSocket(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

// An older server without a runtime folder keeps its socket in
// ~/.config/pulse/<machine id>-runtime/native; looked for, never made.
std::string legacySocket(const char* home) {
    if (!home || !*home) return {};
    const std::string dir = std::string(home) + "/.config/pulse";
    DIR* d = opendir(dir.c_str());
    if (!d) return {};
    std::string found;
    while (const dirent* e = readdir(d)) {
        const size_t n = std::strlen(e->d_name);
        constexpr const char kSuffix[] = "-runtime";
        constexpr size_t kSuffixLength = sizeof kSuffix - 1;
        // The length test comes first because n - 8 would wrap for a shorter name. "abc-runtime"
        // has 11 characters, so the comparison starts at index 3.
        if (n <= kSuffixLength || std::strcmp(e->d_name + n - kSuffixLength, kSuffix) != 0) continue;
        const std::string socket = dir + "/" + e->d_name + "/native";
        if (isSocket(socket)) {
            found = socket;
            break;
        }
    }
    closedir(d);
    return found;
}

}  // namespace

std::string DefaultSoundServers(const char* runtimeDir, const char* home) {
    std::string servers;
    auto add = [&](const std::string& socket) {
        // Spaces separate the servers of the list.
        if (socket.empty() || socket.find_first_of(" \t\n") != std::string::npos) return;
        if (!servers.empty()) servers += ' ';
        servers += "unix:" + socket;
    };
    // "/run/user/1000" gives "unix:/run/user/1000/pulse/native unix:/var/run/pulse/native".
    if (runtimeDir && *runtimeDir) add(std::string(runtimeDir) + "/pulse/native");
    else add(legacySocket(home));
    add("/var/run/pulse/native");
    return servers;
}

void NameTheSoundServer() {
    const char* set = std::getenv("PULSE_SERVER");
    if (set && *set) return;
    // The final 1 makes setenv overwrite: a variable that is set but empty passes the check above
    // and would otherwise stay empty.
    setenv("PULSE_SERVER", DefaultSoundServers(std::getenv("XDG_RUNTIME_DIR"), std::getenv("HOME")).c_str(), 1);
}

}  // namespace vpm
