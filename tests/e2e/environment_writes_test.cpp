// The platform writes the environment (the window class, the session bus)
// only while the process has no thread of ours besides the main one:
// setenv may move the environment under a getenv on another thread, and
// the font loads on a thread of its own while the display opens. Every
// setenv of this process passes through the one below, which counts the
// threads alive at that moment.
#include <dirent.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "platform/pm.h"
#include "test_display.h"

namespace {

std::atomic<bool> watching{false};
std::atomic<int> threadsAtStart{0};
std::atomic<int> writesSeen{0};
std::atomic<int> writesWithOtherThreads{0};

int ThreadsAlive() {
    DIR* dir = opendir("/proc/self/task");
    if (!dir) return -1;
    int count = 0;
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] != '.') ++count;
    }
    closedir(dir);
    return count;
}

}  // namespace

extern "C" int setenv(const char* name, const char* value, int overwrite) {
    using RealSetenv = int (*)(const char*, const char*, int);
    static const auto real = reinterpret_cast<RealSetenv>(dlsym(RTLD_NEXT, "setenv"));
    if (watching.load()) {
        ++writesSeen;
        if (ThreadsAlive() != threadsAtStart.load()) ++writesWithOtherThreads;
    }
    return real(name, value, overwrite);
}

TEST(EnvironmentWrites, AllHappenBeforeTheMessageQueueStartsAThread) {
    if (!PrepareTestDisplay().usable) GTEST_SKIP() << PrepareTestDisplay().whyNot;
    // Unset, so the window class is written rather than kept.
    unsetenv("SDL_VIDEO_X11_WMCLASS");
    unsetenv("SDL_VIDEO_WAYLAND_WMCLASS");
    threadsAtStart = ThreadsAlive();
    watching = true;
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    watching = false;
    ASSERT_NE(hmq, NULLHANDLE);

    EXPECT_GE(writesSeen.load(), 2) << "the window class and application id";
    EXPECT_EQ(writesWithOtherThreads.load(), 0);
    const char* windowClass = std::getenv("SDL_VIDEO_X11_WMCLASS");
    ASSERT_NE(windowClass, nullptr);
    EXPECT_STREQ(windowClass, VORTANE_APP_ID);

    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
}
