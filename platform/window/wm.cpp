// Start and end of the window manager: the main thread's message queue.
#include "platform/window/wm.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/base/free_memory.h"
#include "platform/base/resource_failure.h"
#include "platform/drivers/audio/audio.h"
#include "platform/drivers/shutdown.h"
#include "platform/graphics/surface.h"
#include "platform/graphics/text.h"
#include "platform/window/classes.h"
#include "platform/window/controls/register.h"
#include "platform/window/message_queue.h"
#include "platform/window/predefined.h"
#include "platform/window/window_table.h"

namespace vpm::wm {

namespace {

std::atomic<bool> running{false};
std::atomic<std::thread::id> mainThread{};
std::chrono::steady_clock::time_point startTime;
HMQ currentQueue = 0;
HMQ nextQueue = 1;

}  // namespace

bool OnMainThread() { return running.load(std::memory_order_acquire) && mainThread.load() == std::this_thread::get_id(); }

bool Running() { return running.load(std::memory_order_acquire); }

display::DisplayDriver& Driver() { return display::Display(); }

ULONG Now() {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - startTime);
    return static_cast<ULONG>(ms.count());
}

}  // namespace vpm::wm

using namespace vpm;

HMQ WinCreateMsgQueue(HAB, SHORT) {
    // One queue: the main thread's. Another thread asking gets none.
    if (wm::running.load()) return wm::OnMainThread() ? wm::currentQueue : NULLHANDLE;

    ReportUncaughtOutOfMemory();
    ShareOneHeap();
    // Before the first thread of ours: nothing may read the environment
    // while it is written.
    display::Display().prepareEnvironment();
    Audio().prepareEnvironment();
    // The frame's first layout needs the font. It loads on a thread of its
    // own once the display library has connected, beside the rest of the
    // opening and the first window. Not sooner: the library's start is a
    // chain of requests and answers, and on two cores a thread beside it
    // delays the server's turn and ours at each answer, by more in all than
    // the font takes (and once a second thread exists, the C library locks
    // its stream for each character Xlib reads of its locale files).
    std::string error;
    if (!display::Display().open(&error, [] { text::PreloadSystemFont(); })) {
        // Nothing can be shown without a display; say why once and stop.
        text::FinishFontPreload();
        std::fprintf(stderr, "%s\n", error.c_str());
        std::fflush(stderr);
        std::exit(1);
    }
    wm::startTime = std::chrono::steady_clock::now();
    wm::mainThread.store(std::this_thread::get_id());
    wm::currentQueue = wm::nextQueue++;
    wm::running.store(true, std::memory_order_release);
    MarkUserThread(true);

    RegisterPredefinedClasses();
    RegisterControlClasses();
    return wm::currentQueue;
}

BOOL WinDestroyMsgQueue(HMQ hmq) {
    if (!wm::OnMainThread() || hmq != wm::currentQueue) return FALSE;
    // Windows still there go with the queue, top-level ones first so each
    // takes its children along.
    for (HWND hwnd : AllWindows()) {
        Window* w = FindWindow(hwnd);
        if (w && (w->parent == HWND_DESKTOP || w->parent == HWND_OBJECT)) WinDestroyWindow(hwnd);
    }
    for (HWND hwnd : AllWindows()) WinDestroyWindow(hwnd);
    ResetWindowManagerState();
    Queue().clear();
    ClearWindowClasses();
    ShutDownDrivers();
    text::FinishFontPreload();
    wm::running.store(false, std::memory_order_release);
    MarkUserThread(false);
    wm::mainThread.store(std::thread::id());
    wm::currentQueue = 0;
    return TRUE;
}
