// The main thread's wake-up: raised from any thread or a signal handler,
// seen on its fd, taken once. Quit signals become one quit request each.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

#include "platform/drivers/display/quit_signals.h"
#include "platform/drivers/display/wake_channel.h"

namespace {

using vpm::display::CatchQuitSignals;
using vpm::display::TakeQuitRequest;
using vpm::display::WakeChannel;

bool Readable(int fd, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, timeoutMs) == 1 && (p.revents & POLLIN);
}

TEST(WakeChannel, ARaiseFromAnotherThreadIsSeenOnceOnItsFd) {
    const WakeChannel& wake = WakeChannel::Process();
    ASSERT_GE(wake.fd(), 0);
    wake.drain();
    EXPECT_FALSE(Readable(wake.fd(), 0));
    std::thread([&] {
        for (int i = 0; i < 3; i++) wake.raise();
    }).join();
    EXPECT_TRUE(Readable(wake.fd(), 1000));
    EXPECT_TRUE(wake.drain()) << "three raises are one wake";
    EXPECT_FALSE(wake.drain());
    EXPECT_FALSE(Readable(wake.fd(), 0));
}

// With a descriptor limit of the lowest free number, none is left.
void MakeTheChannelWithNoDescriptorLeft() {
    const int lowest = dup(0);
    close(lowest);
    rlimit none{};
    none.rlim_cur = none.rlim_max = static_cast<rlim_t>(lowest);
    setrlimit(RLIMIT_NOFILE, &none);
    WakeChannel::MakeOrExit();
}

// Without it the main thread would never hear of posts from other threads
// or of a signal: with no descriptor left, the program says so and ends.
TEST(WakeChannel, WithNoDescriptorLeftTheProgramSaysSoInOneLineAndEnds) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            MakeTheChannelWithNoDescriptorLeft();
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "^vortane: cannot make the wake-up channel: Too many open files\n$");
}

TEST(QuitSignals, EachOfTermIntHupBecomesOneQuitRequestAndAWake) {
    CatchQuitSignals();
    const WakeChannel& wake = WakeChannel::Process();
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(sig);
        wake.drain();
        TakeQuitRequest();
        ASSERT_EQ(raise(sig), 0);  // the process must survive it
        EXPECT_TRUE(Readable(wake.fd(), 1000));
        EXPECT_TRUE(TakeQuitRequest());
        EXPECT_FALSE(TakeQuitRequest());
    }
}

// Started under nohup the program keeps ignoring hang-ups.
TEST(QuitSignals, ASignalIgnoredAtStartStaysIgnored) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            signal(SIGHUP, SIG_IGN);
            CatchQuitSignals();
            raise(SIGHUP);
            std::exit(TakeQuitRequest() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
