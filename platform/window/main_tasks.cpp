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

std::mutex taskMutex;
std::condition_variable taskDone;
std::deque<std::shared_ptr<Task>> tasks;

}  // namespace

bool RunOnMainThread(const std::function<void()>& fn, int timeoutMs) {
    if (wm::OnMainThread()) {
        fn();
        return true;
    }
    if (!wm::Running()) return false;
    auto task = std::make_shared<Task>();
    task->fn = fn;
    {
        std::lock_guard lock(taskMutex);
        tasks.push_back(task);
    }
    wm::Driver().wake();
    std::unique_lock lock(taskMutex);
    if (taskDone.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return task->done; })) return true;
    if (task->running) {
        // Started just now: fn uses the caller's state, so wait it out.
        taskDone.wait(lock, [&] { return task->done; });
        return true;
    }
    // Too late: the main loop must not run it against a caller that left.
    task->abandoned = true;
    return false;
}

void RunMainTasks() {
    for (;;) {
        std::shared_ptr<Task> task;
        {
            std::lock_guard lock(taskMutex);
            if (tasks.empty()) return;
            task = tasks.front();
            tasks.pop_front();
            if (task->abandoned) continue;
            task->running = true;
        }
        task->fn();
        {
            std::lock_guard lock(taskMutex);
            task->done = true;
        }
        taskDone.notify_all();
    }
}

bool MainTasksPending() {
    std::lock_guard lock(taskMutex);
    return !tasks.empty();
}

}  // namespace vpm
