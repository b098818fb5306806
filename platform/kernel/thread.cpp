// Threads on a caller-supplied stack. The host thread gets a stack of its
// own; the caller's area only carries the argument and stays claimed until
// the thread on it has ended, so a new thread on the same area waits for the
// old one. Ended threads are joined the next time anyone looks.
#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/base/free_memory.h"
#include "platform/kernel.h"
#include "platform/kernel/thread_control.h"

namespace {

struct ThreadRecord {
    TID tid = 0;
    PBYTE stackEnd = nullptr;
    std::thread thread;
    std::atomic<std::thread::id> hostId{};  // set by the thread itself first thing
    std::mutex joinMutex;            // one joiner at a time
    std::atomic<bool> ended{false};  // the procedure has returned
};

class ThreadRegistry {
public:
    USHORT create(PFNTHREAD entry, PTID ptid, PBYTE stackEnd);
    USHORT wait(TID tid, bool block);
    size_t running();
    void waitAll();
    void failNext() { failNext_.store(true); }
    // Joins every thread whose procedure has returned and forgets it.
    void reapEnded();

private:
    // The record that still claims stackEnd, if any. Caller holds mutex_.
    std::shared_ptr<ThreadRecord> claimant(PBYTE stackEnd) {
        for (auto& [tid, rec] : threads_)
            if (rec->stackEnd == stackEnd) return rec;
        return nullptr;
    }
    static bool isCallingThread(const ThreadRecord& rec) { return rec.hostId.load() == std::this_thread::get_id(); }
    static void join(ThreadRecord& rec) {
        std::lock_guard<std::mutex> lock(rec.joinMutex);
        if (rec.thread.joinable()) rec.thread.join();
    }
    void forget(const std::shared_ptr<ThreadRecord>& rec) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = threads_.find(rec->tid);
        if (it != threads_.end() && it->second == rec) threads_.erase(it);
    }

    std::mutex mutex_;
    std::map<TID, std::shared_ptr<ThreadRecord>> threads_;
    TID lastTid_ = 1;  // the process's first thread counts as 1
    std::atomic<bool> failNext_{false};
};

ThreadRegistry& Registry() {
    // Never destroyed: a thread still running at exit must not find its
    // registry gone, and a joinable std::thread must not be destroyed.
    static ThreadRegistry* registry = new ThreadRegistry;
    return *registry;
}

void ThreadRegistry::reapEnded() {
    std::vector<std::shared_ptr<ThreadRecord>> ended;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& [tid, rec] : threads_)
            if (rec->ended.load(std::memory_order_acquire)) ended.push_back(rec);
    }
    for (auto& rec : ended) {
        join(*rec);
        forget(rec);
    }
}

USHORT ThreadRegistry::create(PFNTHREAD entry, PTID ptid, PBYTE stackEnd) {
    if (entry == nullptr || ptid == nullptr || stackEnd == nullptr) return ERROR_INVALID_PARAMETER;
    if (failNext_.exchange(false)) return ERROR_NO_THREAD;

    // The slot may be anywhere in the caller's byte array.
    PVOID argument = nullptr;
    std::memcpy(&argument, stackEnd - sizeof(PVOID), sizeof(PVOID));

    reapEnded();
    auto rec = std::make_shared<ThreadRecord>();
    rec->stackEnd = stackEnd;
    for (;;) {
        std::shared_ptr<ThreadRecord> previous;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            previous = claimant(stackEnd);
            if (!previous) {
                if (lastTid_ == 0xFFFF) return ERROR_NO_THREAD;  // ids are never reused
                rec->tid = ++lastTid_;
                threads_.emplace(rec->tid, rec);
                break;
            }
        }
        // A thread cannot wait for itself to end.
        if (isCallingThread(*previous)) return ERROR_NO_THREAD;
        join(*previous);
        forget(previous);
    }

    // Hold the record's join lock until the std::thread is in place, so a
    // joiner never sees it half-built.
    std::unique_lock<std::mutex> joinLock(rec->joinMutex);
    try {
        ThreadRecord* raw = rec.get();
        rec->thread = std::thread([raw, entry, argument] {
            raw->hostId.store(std::this_thread::get_id());
            entry(argument);
            // A run's thread frees what it built as it ends; the process
            // need not keep it until the next run.
            vpm::ReturnFreeHeap();
            raw->ended.store(true, std::memory_order_release);
        });
        rec->hostId.store(rec->thread.get_id());
    } catch (const std::system_error&) {
        joinLock.unlock();
        forget(rec);
        return ERROR_NO_THREAD;
    } catch (const std::bad_alloc&) {
        joinLock.unlock();
        forget(rec);
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    *ptid = rec->tid;
    return NO_ERROR;
}

USHORT ThreadRegistry::wait(TID tid, bool block) {
    std::shared_ptr<ThreadRecord> rec;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = threads_.find(tid);
        if (it == threads_.end()) {
            // An id handed out before has ended and been reaped.
            return (tid >= 2 && tid <= lastTid_) ? NO_ERROR : ERROR_INVALID_THREADID;
        }
        rec = it->second;
    }
    if (isCallingThread(*rec)) return ERROR_INVALID_THREADID;
    if (!block && !rec->ended.load(std::memory_order_acquire)) return ERROR_THREAD_NOT_TERMINATED;
    join(*rec);
    forget(rec);
    return NO_ERROR;
}

size_t ThreadRegistry::running() {
    std::lock_guard<std::mutex> lock(mutex_);
    size_t count = 0;
    for (auto& [tid, rec] : threads_)
        if (!rec->ended.load(std::memory_order_acquire)) ++count;
    return count;
}

void ThreadRegistry::waitAll() {
    for (;;) {
        std::vector<std::shared_ptr<ThreadRecord>> all;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (auto& [tid, rec] : threads_) all.push_back(rec);
        }
        if (all.empty()) return;
        for (auto& rec : all) {
            if (isCallingThread(*rec)) return;  // called from a started thread
            join(*rec);
            forget(rec);
        }
    }
}

// Threads that ended but were never waited for are joined at exit, so they
// leave nothing behind.
struct ReapAtExit {
    ~ReapAtExit() { Registry().reapEnded(); }
} g_reapAtExit;

}  // namespace

USHORT DosCreateThread(PFNTHREAD pfnEntry, PTID ptid, PBYTE pbStackEnd) {
    return Registry().create(pfnEntry, ptid, pbStackEnd);
}

USHORT DosWaitThread(PTID ptid, USHORT usOption) {
    if (ptid == nullptr) return ERROR_INVALID_PARAMETER;
    if (usOption != DCWW_WAIT && usOption != DCWW_NOWAIT) return ERROR_INVALID_PARAMETER;
    return Registry().wait(*ptid, usOption == DCWW_WAIT);
}

namespace vpm::kernel {

void FailNextThreadCreation() { Registry().failNext(); }
size_t RunningThreadCount() { return Registry().running(); }
void WaitForAllThreads() { Registry().waitAll(); }

}  // namespace vpm::kernel
