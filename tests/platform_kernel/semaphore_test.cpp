/*
 * Drives the RAM semaphore calls through one word that is 0 when clear and nonzero when set.
 * Waiting passes once the word is clear and does not take the semaphore, so one clear lets every
 * waiter through. The threaded tests watch for the value 2, the mark of a sleeping waiter, before
 * they go on, which replaces guesses about timing.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/kernel.h"

namespace {

using Clock = std::chrono::steady_clock;

// Looks without blocking and leaves the semaphore as it was, so it can be called between steps.
bool IsClear(RAMSEM& sem) { return DosSemWait(&sem, SEM_IMMEDIATE_RETURN) == NO_ERROR; }

// Waits (yielding) until pred holds or a generous bound passes.
template <typename Pred>
bool Eventually(Pred pred) {
    // The bound turns a waiter that never arrives into a failed assertion instead of a hang.
    const auto until = Clock::now() + std::chrono::seconds(10);
    while (!pred()) {
        if (Clock::now() > until) return false;
        std::this_thread::yield();
    }
    return true;
}

TEST(Semaphore, StartsClearAndPassesAtOnce) {
    RAMSEM sem{0};
    EXPECT_EQ(DosSemWait(&sem, SEM_INDEFINITE_WAIT), NO_ERROR);
    EXPECT_EQ(DosSemWait(&sem, SEM_IMMEDIATE_RETURN), NO_ERROR);
    EXPECT_EQ(DosSemWait(&sem, 1000), NO_ERROR);
}

TEST(Semaphore, SetAndClearAreRepeatable) {
    struct Step {
        bool set;
        bool clearAfter;
    };
    // Two sets are undone by a single clear: the semaphore holds a state, not a count.
    const Step steps[] = {{true, false}, {true, false}, {false, true}, {false, true}, {true, false}, {false, true}};
    RAMSEM sem{0};
    for (const Step& s : steps) {
        EXPECT_EQ(s.set ? DosSemSet(&sem) : DosSemClear(&sem), NO_ERROR);
        EXPECT_EQ(IsClear(sem), s.clearAfter);
    }
}

TEST(Semaphore, TimedWaitOnASetSemaphoreTimesOutNoEarlier) {
    RAMSEM sem{0};
    DosSemSet(&sem);
    const auto start = Clock::now();
    EXPECT_EQ(DosSemWait(&sem, 30), ERROR_SEM_TIMEOUT);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(30));
    EXPECT_EQ(DosSemWait(&sem, SEM_IMMEDIATE_RETURN), ERROR_SEM_TIMEOUT);
    EXPECT_FALSE(IsClear(sem));  // a timed-out wait leaves it set
}

TEST(Semaphore, WaiterBlocksWhileSetAndIsReleasedByAClearFromAnotherThread) {
    for (const LONG timeout : {SEM_INDEFINITE_WAIT, 60000L}) {
        RAMSEM sem{0};
        DosSemSet(&sem);
        int payload = 0;  // plain memory: the clear must publish it
        std::atomic<int> passed{0};
        // 0xFFFF is a placeholder that differs from NO_ERROR, so the check below needs a wait that
        // really returned.
        std::atomic<USHORT> result{0xFFFF};
        std::thread waiter([&] {
            result = DosSemWait(&sem, timeout);
            passed = payload;
        });
        // The waiter marks the word before it sleeps in the kernel.
        ASSERT_TRUE(Eventually([&] { return sem.load() == 2; }));
        EXPECT_EQ(passed.load(), 0);
        // The payload must be written before the clear, because the waiter reads it without a lock
        // as soon as its wait returns.
        payload = 7;
        DosSemClear(&sem);
        waiter.join();
        EXPECT_EQ(result.load(), NO_ERROR);
        EXPECT_EQ(passed.load(), 7);
    }
}

TEST(Semaphore, OneClearReleasesEveryWaiter) {
    RAMSEM sem{0};
    DosSemSet(&sem);
    std::atomic<int> released{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 4; ++i) waiters.emplace_back([&] {
        if (DosSemWait(&sem, SEM_INDEFINITE_WAIT) == NO_ERROR) ++released;
    });
    // The mark proves only that at least one waiter has arrived. Those that come after the clear
    // find the word at 0 and pass at once, so the total is 4 either way.
    ASSERT_TRUE(Eventually([&] { return sem.load() == 2; }));
    DosSemClear(&sem);
    for (auto& t : waiters) t.join();
    EXPECT_EQ(released.load(), 4);
}

TEST(Semaphore, SetWhileSomeoneWaitsKeepsTheWaiterAsleepUntilTheClear) {
    RAMSEM sem{0};
    DosSemSet(&sem);
    std::atomic<bool> done{false};
    std::thread waiter([&] {
        DosSemWait(&sem, SEM_INDEFINITE_WAIT);
        done = true;
    });
    ASSERT_TRUE(Eventually([&] { return sem.load() == 2; }));
    // If the mark were lost, the clear could miss the sleeping waiter and the join below would
    // never return.
    DosSemSet(&sem);  // must not lose the waiter's mark
    EXPECT_FALSE(done.load());
    DosSemClear(&sem);
    waiter.join();
    EXPECT_TRUE(done.load());
}

TEST(Semaphore, AnyNonzeroWordIsSet) {
    // The word is neither 0 nor one of the values 1 and 2 used elsewhere, yet it must block like
    // them.
    RAMSEM sem{12345};
    EXPECT_FALSE(IsClear(sem));
    DosSemClear(&sem);
    EXPECT_TRUE(IsClear(sem));
}

TEST(Semaphore, NullHandleIsRefused) {
    EXPECT_EQ(DosSemSet(nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(DosSemClear(nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(DosSemWait(nullptr, SEM_INDEFINITE_WAIT), ERROR_INVALID_PARAMETER);
}

}  // namespace
