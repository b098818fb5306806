#include "platform/window/main_tasks.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

#include "platform/window/wm.h"

namespace vpm {

namespace {

struct Task {
    std::function<void()> fn;
    bool running = false;
    bool done = false;
    bool abandoned = false;
};

struct Tasks {
    std::mutex mutex;
    std::condition_variable done;
    std::deque<std::shared_ptr<Task>> queue;
};

// Never destroyed: a waiting caller must not find its condition variable
// gone while the process exits.
Tasks& state() {
    static Tasks* t = new Tasks;
    return *t;
}

}  // namespace

bool RunOnMainThread(const std::function<void()>& fn, int timeoutMs) {
    if (wm::OnMainThread()) {
        fn();
        return true;
    }
    if (!wm::Running()) return false;
    auto task = std::make_shared<Task>();
    task->fn = fn;
    Tasks& t = state();
    {
        std::lock_guard lock(t.mutex);
        t.queue.push_back(task);
    }
    wm::Driver().wake();
    std::unique_lock lock(t.mutex);
    if (t.done.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return task->done; })) return true;
    if (task->running) {
        // Started just now: fn uses the caller's state, so wait it out.
        t.done.wait(lock, [&] { return task->done; });
        return true;
    }
    // Too late: the main loop must not run it against a caller that left.
    task->abandoned = true;
    return false;
}

void RunMainTasks() {
    Tasks& t = state();
    for (;;) {
        std::shared_ptr<Task> task;
        {
            std::lock_guard lock(t.mutex);
            if (t.queue.empty()) return;
            task = t.queue.front();
            t.queue.pop_front();
            if (task->abandoned) continue;
            task->running = true;
        }
        task->fn();
        {
            std::lock_guard lock(t.mutex);
            task->done = true;
        }
        t.done.notify_all();
    }
}

bool MainTasksPending() {
    Tasks& t = state();
    std::lock_guard lock(t.mutex);
    return !t.queue.empty();
}

}  // namespace vpm
