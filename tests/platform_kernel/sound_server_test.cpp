// The sound server named for libpulse: the user's socket where a runtime
// folder is set, an older server's socket in the home folder only where it
// is there, and always the system's; nothing is made while looking.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/drivers/audio/sound_server.h"

namespace {

namespace fs = std::filesystem;

// A listening Unix socket at path, closed (the file stays) at the end.
bool MakeSocket(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path) return false;
    path.copy(addr.sun_path, path.size());
    const bool ok = bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    close(fd);
    return ok;
}

TEST(SoundServer, NamesTheSocketsToConnectToAndMakesNothing) {
    const fs::path home = fs::temp_directory_path() / ("vortane-sound-" + std::to_string(getpid()));
    fs::remove_all(home);
    fs::create_directories(home);
    const std::string system = "unix:/var/run/pulse/native";
    struct Case {
        const char* runtime;
        const char* home;
        std::string want;
    } cases[] = {
        {"/run/user/1000", home.c_str(), "unix:/run/user/1000/pulse/native " + system},
        {"", home.c_str(), system},
        {nullptr, home.c_str(), system},
        {nullptr, nullptr, system},
        {"/a runtime/with a space", nullptr, system},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.runtime ? c.runtime : "(no runtime folder)");
        EXPECT_EQ(vpm::DefaultSoundServers(c.runtime, c.home), c.want);
    }
    EXPECT_EQ(fs::directory_iterator(home), fs::directory_iterator()) << "nothing made in the home folder";

    // An older server's socket in the home folder is named where it is.
    const fs::path runtime = home / ".config/pulse/0123abcd-runtime";
    fs::create_directories(runtime);
    EXPECT_EQ(vpm::DefaultSoundServers(nullptr, home.c_str()), system) << "a folder without a socket is no server";
    ASSERT_TRUE(MakeSocket((runtime / "native").string()));
    EXPECT_EQ(vpm::DefaultSoundServers(nullptr, home.c_str()), "unix:" + (runtime / "native").string() + " " + system);
    fs::remove_all(home);
}

}  // namespace
