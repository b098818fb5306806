/*
 * Starts threads with DosCreateThread on stack areas owned by the caller and checks their
 * arguments, ids, ending and errors. The argument travels in the last pointer-sized slot below the
 * stack end, so a test fills that slot first and creates the thread afterwards. Most threads run
 * WaitThenLog, which a test can hold back by setting the job's semaphore before the creation.
 * Stack and job live in the test's frame, so the thread must have ended before the test leaves it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/kernel.h"
#include "platform/testapi/kernel.h"

namespace {

constexpr size_t kStackSize = 8192;

// A caller's stack area, with the argument stored in the slot that ends at
// `end` the way the program stores it.
struct Stack {
    alignas(16) BYTE bytes[kStackSize + 16];
    PBYTE end(size_t offset = kStackSize) { return bytes + offset; }
    void put(PVOID argument, size_t offset = kStackSize) {
        // memcpy is needed because the slot may be unaligned. With 8-byte pointers, offset 8192
        // fills bytes 8184 to 8191, and offset 8189 fills bytes 8181 to 8188.
        std::memcpy(end(offset) - sizeof(PVOID), &argument, sizeof(PVOID));
    }
};

// What a started thread saw, in the order things happened.
struct Journal {
    std::mutex mutex;
    std::vector<std::string> events;
    void add(const std::string& e) {
        std::lock_guard<std::mutex> lock(mutex);
        events.push_back(e);
    }
    // Hands back a copy, so the caller can search it while threads go on adding events.
    std::vector<std::string> get() {
        std::lock_guard<std::mutex> lock(mutex);
        return events;
    }
};

// The semaphore starts clear, so the thread runs straight through unless the test sets go before
// creating it. The result may be read only after a wait for the thread.
struct Job {
    RAMSEM go{0};
    Journal* journal = nullptr;
    std::string name;
    int result = 0;  // plain memory, published by the thread's end
};

VOID WaitThenLog(PVOID p) {
    auto* job = static_cast<Job*>(p);
    if (job->journal != nullptr) job->journal->add(job->name + " start");
    DosSemWait(&job->go, SEM_INDEFINITE_WAIT);
    // Written after the semaphore has let the thread through, so a result of 42 shows that the
    // argument arrived and the wait ended.
    job->result = 42;
    if (job->journal != nullptr) job->journal->add(job->name + " end");
}

TEST(Thread, ArgumentComesFromTheSlotEndingAtTheStackEnd) {
    // Ends that leave the slot unaligned too.
    for (size_t offset : {kStackSize, kStackSize - 1, kStackSize - 3, kStackSize - 7}) {
        Stack stack;
        Job job;
        stack.put(&job, offset);
        TID tid = 0;
        ASSERT_EQ(DosCreateThread(WaitThenLog, &tid, stack.end(offset)), NO_ERROR);
        EXPECT_GT(tid, 0);
        // The wait must come before the result is read, and before stack and job go out of scope
        // at the end of the pass.
        DosWaitThread(&tid, DCWW_WAIT);
        EXPECT_EQ(job.result, 42) << "offset " << offset;
    }
}

TEST(Thread, IdsAreSmallPositiveAndNeverReused) {
    std::vector<TID> seen;
    for (int i = 0; i < 5; ++i) {
        Stack stack;
        Job job;
        stack.put(&job);
        TID tid = 0;
        ASSERT_EQ(DosCreateThread(WaitThenLog, &tid, stack.end()), NO_ERROR);
        // Each thread has ended before the next is created, which is when an id could be handed
        // out again; the strictly rising ids below rule that out.
        DosWaitThread(&tid, DCWW_WAIT);
        seen.push_back(tid);
    }
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_GE(seen[i], 2) << "1 is the process's first thread";
        EXPECT_LT(seen[i], 100);
        if (i > 0) {
            EXPECT_GT(seen[i], seen[i - 1]);
        }
    }
}

TEST(Thread, WaitReturnsOnlyAfterTheThreadHasEnded) {
    Stack stack;
    Job job;
    DosSemSet(&job.go);
    stack.put(&job);
    TID tid = 0;
    ASSERT_EQ(DosCreateThread(WaitThenLog, &tid, stack.end()), NO_ERROR);
    // The thread is held at its semaphore, so it is certain to be still running for this count and
    // for the wait that does not block.
    EXPECT_EQ(TestRunningThreadCount(), 1u);
    // The wait takes a pointer to the id; passing a copy keeps tid intact for the later calls.
    TID copy = tid;
    EXPECT_EQ(DosWaitThread(&copy, DCWW_NOWAIT), ERROR_THREAD_NOT_TERMINATED);
    // The clear may come before or after the wait begins. In both cases the wait may return only
    // once the result is in place.
    std::thread releaser([&] { DosSemClear(&job.go); });
    EXPECT_EQ(DosWaitThread(&tid, DCWW_WAIT), NO_ERROR);
    EXPECT_EQ(job.result, 42);
    EXPECT_EQ(TestRunningThreadCount(), 0u);
    releaser.join();
    // Once ended, waiting again returns at once.
    EXPECT_EQ(DosWaitThread(&tid, DCWW_WAIT), NO_ERROR);
    EXPECT_EQ(DosWaitThread(&tid, DCWW_NOWAIT), NO_ERROR);
}

TEST(Thread, WaitForAnUnknownThreadReturnsAtOnce) {
    // 1 is the process's first thread, which cannot be waited for; the other ids were never handed
    // out.
    for (TID tid : {TID{0}, TID{1}, TID{5000}, TID{0xFFFF}}) {
        EXPECT_EQ(DosWaitThread(&tid, DCWW_WAIT), ERROR_INVALID_THREADID) << tid;
    }
    TID tid = 2;
    EXPECT_EQ(DosWaitThread(nullptr, DCWW_WAIT), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(DosWaitThread(&tid, 7), ERROR_INVALID_PARAMETER);
}

TEST(Thread, ASecondThreadOnABusyStackStartsOnlyAfterTheFirstHasEnded) {
    Stack stack;
    Journal journal;
    Job first, second;
    first.journal = second.journal = &journal;
    first.name = "first";
    second.name = "second";
    // Set before the creation, or the first thread could end at once and leave the stack free.
    DosSemSet(&first.go);

    stack.put(&first);
    TID tidFirst = 0;
    ASSERT_EQ(DosCreateThread(WaitThenLog, &tidFirst, stack.end()), NO_ERROR);

    // The program stores the next argument into the same slot and creates
    // the next thread from the main thread; here a helper plays that part.
    std::atomic<bool> created{false};
    TID tidSecond = 0;
    std::thread creator([&] {
        // This overwrites the first thread's slot while that thread is still alive. Its result of
        // 42 depends on its argument having been taken before its own creation returned.
        stack.put(&second);
        journal.add("create");
        EXPECT_EQ(DosCreateThread(WaitThenLog, &tidSecond, stack.end()), NO_ERROR);
        journal.add("created");
        created = true;
    });
    // While the first thread lives, the creation does not come back.
    RAMSEM never{1};
    while (journal.get().size() < 2) std::this_thread::yield();  // "first start", "create"
    // Nobody clears this semaphore, so the wait is a plain pause of 50 ms in which a creation that
    // does not block would show itself.
    DosSemWait(&never, 50);
    EXPECT_FALSE(created.load());

    DosSemClear(&first.go);
    // The join comes first because tidSecond is plain memory written by the helper.
    creator.join();
    DosWaitThread(&tidSecond, DCWW_WAIT);
    EXPECT_NE(tidFirst, tidSecond);

    const std::vector<std::string> events = journal.get();
    // Gives an event's position, or the number of events if it is absent; the size check below
    // therefore has to hold before positions are compared.
    auto at = [&](const std::string& e) {
        return std::find(events.begin(), events.end(), e) - events.begin();
    };
    ASSERT_EQ(events.size(), 6u);
    EXPECT_LT(at("first end"), at("second start"));
    // "created" and "second start" may come in either order, so each is compared only with the end
    // of the first thread.
    EXPECT_LT(at("first end"), at("created"));
    EXPECT_EQ(first.result, 42);
    EXPECT_EQ(second.result, 42);
}

TEST(Thread, FailedCreationStartsNothingAndTheNextOneWorks) {
    Stack stack;
    Job job;
    stack.put(&job);
    // A recognisable value, so that any write to the id by the failed call would show.
    TID tid = 777;
    TestFailNextThreadCreation();
    EXPECT_NE(DosCreateThread(WaitThenLog, &tid, stack.end()), NO_ERROR);
    EXPECT_EQ(tid, 777) << "no id handed out";
    EXPECT_EQ(TestRunningThreadCount(), 0u);
    EXPECT_EQ(job.result, 0);

    // The same stack and slot serve again, so the failed attempt must not leave the stack marked
    // as busy.
    ASSERT_EQ(DosCreateThread(WaitThenLog, &tid, stack.end()), NO_ERROR);
    DosWaitThread(&tid, DCWW_WAIT);
    EXPECT_EQ(job.result, 42);
}

TEST(Thread, BadArgumentsAreRefused) {
    Stack stack;
    TID tid = 0;
    EXPECT_EQ(DosCreateThread(nullptr, &tid, stack.end()), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(DosCreateThread(WaitThenLog, nullptr, stack.end()), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(DosCreateThread(WaitThenLog, &tid, nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(TestRunningThreadCount(), 0u);
}

// A thread that waits for itself, or starts a thread on its own stack,
// gets an error instead of a deadlock.
struct SelfJob {
    RAMSEM go{0};
    TID tid = 0;
    PBYTE stackEnd = nullptr;
    USHORT waitResult = 0;
    USHORT createResult = 0;
};

// Makes both calls from inside the thread concerned. Blocking in either would be a deadlock, since
// this thread would have to end first.
VOID WaitForSelf(PVOID p) {
    auto* job = static_cast<SelfJob*>(p);
    DosSemWait(&job->go, SEM_INDEFINITE_WAIT);
    job->waitResult = DosWaitThread(&job->tid, DCWW_WAIT);
    TID other = 0;
    job->createResult = DosCreateThread(WaitForSelf, &other, job->stackEnd);
}

TEST(Thread, AThreadCannotWaitForItselfNorReuseItsOwnStack) {
    Stack stack;
    SelfJob job;
    job.stackEnd = stack.end();
    DosSemSet(&job.go);
    stack.put(&job);
    TID tid = 0;
    ASSERT_EQ(DosCreateThread(WaitForSelf, &tid, stack.end()), NO_ERROR);
    // The id is known only after the creation returns, so the thread is held at go until it has
    // been stored here.
    job.tid = tid;
    DosSemClear(&job.go);
    DosWaitThread(&tid, DCWW_WAIT);
    EXPECT_EQ(job.waitResult, ERROR_INVALID_THREADID);
    EXPECT_NE(job.createResult, NO_ERROR);
}

TEST(Thread, ThreadsNeverWaitedForAreReaped) {
    // One stack per thread, so no creation has to wait for an earlier thread to end.
    std::vector<Stack> stacks(8);
    std::vector<Job> jobs(8);
    for (size_t i = 0; i < stacks.size(); ++i) {
        stacks[i].put(&jobs[i]);
        TID tid = 0;
        ASSERT_EQ(DosCreateThread(WaitThenLog, &tid, stacks[i].end()), NO_ERROR);
    }
    // The ids were dropped, so this is what keeps the stacks and jobs alive until every thread is
    // done with them.
    TestWaitForAllThreads();
    EXPECT_EQ(TestRunningThreadCount(), 0u);
    for (const Job& job : jobs) EXPECT_EQ(job.result, 42);
}

}  // namespace
