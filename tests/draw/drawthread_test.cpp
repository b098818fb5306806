// Starting drawing threads on the one shared stack, and waiting for them.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "draw/drawblock.h"
#include "platform/testapi.h"

namespace {

std::atomic<PVOID> pvSeen{nullptr};
std::atomic<bool> fFirstEnded{false};
std::atomic<bool> fFirstEndedWhenSecondBegan{false};
std::atomic<int> cStarted{0};
RAMSEM semHold;  // the first thread blocks here until the test lets it go

VOID RECORDTHREAD(PVOID pv) {
    pvSeen = pv;
    ++cStarted;
}

VOID FIRSTTHREAD(PVOID) {
    ++cStarted;
    DosSemWait(&semHold, SEM_INDEFINITE_WAIT);
    fFirstEnded = true;
}

VOID SECONDTHREAD(PVOID) {
    ++cStarted;
    fFirstEndedWhenSecondBegan = fFirstEnded.load();
}

TEST(DrawThread, ArgumentIsTheDrawingBlockAtTheStackEnd) {
    ASSERT_EQ(STARTDRAWTHREAD(RECORDTHREAD), NO_ERROR);
    WAITDRAWTHREAD();
    EXPECT_EQ(pvSeen.load(), static_cast<PVOID>(&DrawBlock));
    PVOID pvSlot = nullptr;
    std::memcpy(&pvSlot, abThreadStack + THREADSTACKSIZE - sizeof pvSlot, sizeof pvSlot);
    EXPECT_EQ(pvSlot, static_cast<PVOID>(&DrawBlock));
}

TEST(DrawThread, WaitReturnsOnceTheThreadHasEnded) {
    WAITDRAWTHREAD();  // none started yet: returns at once
    DosSemSet(&semHold);
    ASSERT_EQ(STARTDRAWTHREAD(FIRSTTHREAD), NO_ERROR);
    DosSemClear(&semHold);
    WAITDRAWTHREAD();
    EXPECT_TRUE(fFirstEnded.load());
    EXPECT_EQ(TestRunningThreadCount(), 0u);
}

// The stack is shared: a thread started while the previous one still
// exists begins only after that one has ended.
TEST(DrawThread, NewThreadWaitsForThePreviousOne) {
    DosSemSet(&semHold);
    ASSERT_EQ(STARTDRAWTHREAD(FIRSTTHREAD), NO_ERROR);
    std::thread starter([] { EXPECT_EQ(STARTDRAWTHREAD(SECONDTHREAD), NO_ERROR); });
    DosSemClear(&semHold);
    starter.join();
    WAITDRAWTHREAD();
    EXPECT_EQ(cStarted.load(), 2);
    EXPECT_TRUE(fFirstEndedWhenSecondBegan.load());
}

// A failed creation reports its error and starts nothing; the next start
// works.
TEST(DrawThread, FailedCreationStartsNothing) {
    TestFailNextThreadCreation();
    EXPECT_NE(STARTDRAWTHREAD(RECORDTHREAD), NO_ERROR);
    WAITDRAWTHREAD();
    EXPECT_EQ(cStarted.load(), 0);
    EXPECT_EQ(pvSeen.load(), nullptr);

    ASSERT_EQ(STARTDRAWTHREAD(RECORDTHREAD), NO_ERROR);
    WAITDRAWTHREAD();
    EXPECT_EQ(cStarted.load(), 1);
}

// A failed creation leaves the thread to wait for as it was: the one
// still running.
TEST(DrawThread, FailedCreationKeepsWaitingForTheRunningThread) {
    DosSemSet(&semHold);
    ASSERT_EQ(STARTDRAWTHREAD(FIRSTTHREAD), NO_ERROR);
    TestFailNextThreadCreation();
    EXPECT_NE(STARTDRAWTHREAD(RECORDTHREAD), NO_ERROR);
    DosSemClear(&semHold);
    WAITDRAWTHREAD();
    EXPECT_TRUE(fFirstEnded.load());
    EXPECT_EQ(pvSeen.load(), nullptr);
}

}  // namespace
