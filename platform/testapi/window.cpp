// The window manager's test API over the null display.
#include "platform/testapi/window.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/base/utf8.h"
#include "platform/drivers/display/null_display.h"
#include "platform/testapi/kernel.h"
#include "platform/window/geometry.h"
#include "platform/window/host.h"
#include "platform/window/main_tasks.h"
#include "platform/window/menu/menu.h"
#include "platform/window/window_table.h"
#include "platform/window/wm.h"
#include "platform/window/wm_internal.h"

using namespace vpm;
using display::Event;
using display::EventType;
using display::NullDisplay;

namespace {

// The program under test, which runs on a thread of its own. mutex guards running, finished and
// exitCode. Both flags are false before the first start; finished then stays true after an end
// until the next start, so the exit code can still be fetched later.
struct Program {
    std::mutex mutex;
    std::condition_variable ended;
    std::thread thread;
    bool running = false;
    bool finished = false;
    int exitCode = 0;
};

// Never destroyed: the process may end from the program's own thread, which
// must not then be joined by itself.
Program& program() {
    static Program* p = new Program;
    return *p;
}

NullDisplay& null() { return *display::TheNullDisplay(); }

// Runs a look-up on the main thread; the default when it cannot run.
template <typename T, typename F>
T onMain(F fn, T fallback) {
    // fn's result comes back through a reference to this local, so the scheme relies on
    // RunOnMainThread returning only when the task has run or will not run at all.
    T result = fallback;
    if (!RunOnMainThread([&] { result = fn(); })) return fallback;
    return result;
}

int screenHeight() {
    int w = 0, h = 0;
    null().screenSize(&w, &h);
    return h;
}

// A screen point (lower-left origin) as a host and a point in it.
void injectMouse(EventType type, LONG sx, LONG sy, bool down, int button = 1) {
    // Screen y counts upward and the driver's rows downward: on a screen 480 high, sy = 0 is row
    // 479. hostAt also fills in the point within the host.
    int lx = 0, ly = 0;
    display::HostId host = null().hostAt(sx, screenHeight() - 1 - sy, &lx, &ly);
    if (!host) return;  // the desktop: nothing of ours there
    Event e;
    e.type = type;
    e.host = host;
    e.x = lx;
    e.y = ly;
    e.button = button;
    e.down = down;
    null().inject(e);
}

// A key is given either as a virtual key (vk) or as a character (ch), with the other one 0. It
// goes to the host active at this moment, not to the one under the pointer.
void injectKey(USHORT vk, USHORT ch, USHORT kc, bool down) {
    Event e;
    e.type = EventType::Key;
    e.host = null().activeHost();
    e.vk = vk;
    e.ch = ch;
    e.kc = kc;
    e.down = down;
    null().inject(e);
}

// Only the host's id leaves the main thread, not the Window pointer. Child windows, unknown
// handles and top-level windows without a host give 0.
display::HostId hostOf(HWND top) {
    return onMain<display::HostId>(
        [top]() -> display::HostId {
            Window* w = FindWindow(top);
            return w && w->parent == HWND_DESKTOP && w->host ? w->host->id : 0;
        },
        0);
}

// True means that the event was injected, not that the program has handled it; TestWaitIdle waits
// for that. cx and cy matter only for Resized.
bool hostEvent(HWND top, EventType type, LONG cx = 0, LONG cy = 0) {
    display::HostId host = hostOf(top);
    if (!host) return false;
    Event e;
    e.type = type;
    e.host = host;
    e.width = cx;
    e.height = cy;
    null().inject(e);
    return true;
}

// Having a client window is what tells the program's frame from a dialog here. This and
// frameWindow read the window table, so they are called only inside onMain look-ups.
bool hasClient(HWND top) {
    Window* w = FindWindow(top);
    if (!w) return false;
    for (HWND c : w->children)
        if (Window* cw = FindWindow(c); cw && cw->id == FID_CLIENT) return true;
    return false;
}

// Takes the first match in the order of TopLevelWindows; without one the result is 0, which
// callers pass on to WinWindowFromID.
HWND frameWindow() {
    for (HWND top : TopLevelWindows())
        if (hasClient(top)) return top;
    return 0;
}

}  // namespace

VOID TestSetScreenSize(LONG cx, LONG cy) { NullDisplay::SetNextScreenSize(cx, cy); }

VOID TestSetDisplayScale(LONG lScale) { NullDisplay::SetNextScale(static_cast<int>(lScale)); }

// Succeeds once a host is visible and the display has gone idle. A FALSE after the timeout leaves
// the program running, so TestStopProgram is still needed then.
BOOL TestStartProgram(int (*pfnEntry)(void), LONG lTimeoutMs) {
    if (!pfnEntry) return FALSE;
    Program& p = program();
    {
        std::lock_guard lock(p.mutex);
        if (p.running) return FALSE;
        // A run that ended without being joined is joined here, since assigning to a joinable
        // std::thread terminates the process. Joining under the lock cannot deadlock: running is
        // false, so the old thread has finished its last locked block and only has to notify.
        if (p.thread.joinable()) p.thread.join();
        p.running = true;
        p.finished = false;
        p.exitCode = 0;
    }
    null();  // the driver exists before the program asks for it
    p.thread = std::thread([pfnEntry] {
        int code = pfnEntry();
        Program& pr = program();
        {
            std::lock_guard lock(pr.mutex);
            pr.exitCode = code;
            pr.finished = true;
            pr.running = false;
        }
        pr.ended.notify_all();
    });
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(lTimeoutMs);
    for (;;) {
        {
            std::lock_guard lock(p.mutex);
            // A program that ends before it was seen idle with a window counts as a failed start,
            // whatever its exit code. Looking on every round reports this without using up the
            // timeout.
            if (p.finished) return FALSE;
        }
        // The idle wait is kept to 20 ms so that the loop soon comes back to the checks for an
        // early end and for the deadline.
        if (null().visibleHostCount() > 0 && null().waitIdleFor(20)) return TRUE;
        if (std::chrono::steady_clock::now() > deadline) return FALSE;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

BOOL TestWaitIdle(BOOL fThreadsToo, LONG lTimeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(lTimeoutMs);
    // Milliseconds until the deadline, never negative: 130 ms into a 100 ms timeout gives 0, not
    // -30.
    auto left = [&] {
        return static_cast<int>(std::max<long long>(
            0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                   .count()));
    };
    for (;;) {
        // Threads come first because they may post messages, which the display wait then lets the
        // program handle. Handling those may start further threads, so both are checked again
        // before success is reported.
        if (fThreadsToo) TestWaitForAllThreads();
        if (!null().waitIdleFor(left())) return FALSE;
        // A thread may have posted on its way out; then wait once more.
        if (!fThreadsToo || (TestRunningThreadCount() == 0 && null().isIdle())) return TRUE;
        if (left() == 0) return FALSE;
    }
}

BOOL TestWaitProgramExit(LONG lTimeoutMs, int* pExitCode) {
    Program& p = program();
    std::unique_lock lock(p.mutex);
    // The predicate covers spurious wake-ups and a program that ended before this call. Since
    // finished stays set, a second call returns TRUE again with the same exit code.
    if (!p.ended.wait_for(lock, std::chrono::milliseconds(lTimeoutMs), [&] { return p.finished; })) return FALSE;
    if (pExitCode) *pExitCode = p.exitCode;
    lock.unlock();
    // The thread set finished in its last locked block, so this join waits only for its final
    // notification.
    if (p.thread.joinable()) p.thread.join();
    return TRUE;
}

BOOL TestProgramRunning(VOID) {
    Program& p = program();
    std::lock_guard lock(p.mutex);
    return p.running ? TRUE : FALSE;
}

VOID TestStopProgram(VOID) {
    Program& p = program();
    bool running;
    {
        std::lock_guard lock(p.mutex);
        // Only a copy is taken, because TestWaitProgramExit locks the same mutex, and so must the
        // program's thread in order to report its end.
        running = p.running;
    }
    if (running) {
        // Posts WM_QUIT straight to the message queue, whereas TestRequestQuit sends a Quit event
        // through the display driver.
        RunOnMainThread([] { WinPostMsg(NULLHANDLE, WM_QUIT, 0, 0); });
        if (!TestWaitProgramExit(10000, nullptr)) {
            // A program that will not end cannot be waited for here.
            p.thread.detach();
            return;
        }
    }
    // After a successful wait above the thread is already joined; this serves a program that had
    // ended by itself before the call.
    if (p.thread.joinable()) p.thread.join();
}

VOID TestRequestQuit(VOID) {
    Event e;
    e.type = EventType::Quit;
    null().inject(e);
}

VOID TestMouseMove(LONG sx, LONG sy) { injectMouse(EventType::MouseMove, sx, sy, false); }

VOID TestMouseButton(LONG sx, LONG sy, BOOL fDown) { injectMouse(EventType::MouseButton, sx, sy, fDown != FALSE); }

VOID TestMiddleClickScreen(LONG sx, LONG sy) {
    TestMouseMove(sx, sy);
    injectMouse(EventType::MouseButton, sx, sy, true, 3);
    injectMouse(EventType::MouseButton, sx, sy, false, 3);
}

// Moves the pointer there first, as a real click would. The three events are only injected, so
// wait for idle before looking at their effect.
VOID TestClickScreen(LONG sx, LONG sy) {
    TestMouseMove(sx, sy);
    TestMouseButton(sx, sy, TRUE);
    TestMouseButton(sx, sy, FALSE);
}

BOOL TestWindowToScreen(HWND hwnd, LONG x, LONG y, LONG* psx, LONG* psy) {
    LONG sx = 0, sy = 0;
    // The handle must also have a window in the table; a successful conversion alone is not
    // enough.
    bool ok = onMain<bool>([&] { return WindowToScreen(hwnd, x, y, &sx, &sy) && FindWindow(hwnd); }, false);
    // On failure the caller's variables stay as they were. Either pointer may be null when only
    // one coordinate is wanted.
    if (!ok) return FALSE;
    if (psx) *psx = sx;
    if (psy) *psy = sy;
    return TRUE;
}

BOOL TestClickWindow(HWND hwnd, LONG x, LONG y) {
    LONG sx, sy;
    if (!TestWindowToScreen(hwnd, x, y, &sx, &sy)) return FALSE;
    TestClickScreen(sx, sy);
    return TRUE;
}

VOID TestKey(USHORT vk, USHORT kc) {
    injectKey(vk, 0, kc, true);
    injectKey(vk, 0, kc, false);
}

VOID TestKeyChar(CHAR ch, USHORT kc) {
    // Going through unsigned char stops sign extension where char is signed: 0xE4 arrives as
    // 0x00E4 and not as 0xFFE4.
    injectKey(0, static_cast<unsigned char>(ch), kc, true);
    injectKey(0, static_cast<unsigned char>(ch), kc, false);
}

// Presses and releases Alt with no other key in between.
VOID TestLoneAlt(VOID) {
    injectKey(VK_ALT, 0, KC_ALT, true);
    injectKey(VK_ALT, 0, KC_ALT, false);
}

VOID TestType(PCSZ pszUtf8) {
    if (!pszUtf8) return;
    std::string s = pszUtf8;
    size_t pos = 0;
    // Sends one Text event per character, not per byte: a two-byte character after an ASCII letter
    // makes two events. NextUtf8 moves pos on, which is what ends the loop.
    while (pos < s.size()) {
        Event e;
        e.type = EventType::Text;
        e.host = null().activeHost();
        e.text = NextUtf8(s, &pos);
        null().inject(e);
    }
}

BOOL TestCloseHost(HWND hwndTop) { return hostEvent(hwndTop, EventType::Close); }

BOOL TestResizeHost(HWND hwndTop, LONG cx, LONG cy) {
    if (cx < 0 || cy < 0) return FALSE;
    return hostEvent(hwndTop, EventType::Resized, cx, cy);
}

BOOL TestMinimizeHost(HWND hwndTop) { return hostEvent(hwndTop, EventType::Minimized); }
BOOL TestRestoreHost(HWND hwndTop) { return hostEvent(hwndTop, EventType::Restored); }

BOOL TestHostMinimized(HWND hwndTop) {
    display::HostId host = hostOf(hwndTop);
    // A window without a host gives FALSE too, the same as one that is not minimized.
    return host && null().hostMinimized(host) ? TRUE : FALSE;
}

BOOL TestHostMinimumSize(HWND hwndTop, LONG* pcx, LONG* pcy) {
    display::HostId host = hostOf(hwndTop);
    int w = 0, h = 0;
    if (!host || !null().hostMinimumSize(host, &w, &h)) return FALSE;
    if (pcx) *pcx = w;
    if (pcy) *pcy = h;
    return TRUE;
}

std::string TestHostTitle(HWND hwndTop) {
    display::HostId host = hostOf(hwndTop);
    return host ? null().hostTitle(host) : std::string();
}

BOOL TestWindowScreenRect(HWND hwnd, RECTL* prcl) {
    if (!prcl) return FALSE;
    // Filled on the main thread and copied out only on success, so a failed call leaves *prcl
    // alone.
    RECTL r{};
    bool ok = onMain<bool>(
        [&] {
            Window* w = FindWindow(hwnd);
            LONG sx, sy;
            if (!w || !WindowToScreen(hwnd, 0, 0, &sx, &sy)) return false;
            // The right and top edges are exclusive: a 100 x 50 window at (10, 20) gives (10, 20,
            // 110, 70).
            r = RECTL{sx, sy, sx + w->cx, sy + w->cy};
            return true;
        },
        false);
    if (!ok) return FALSE;
    *prcl = r;
    return TRUE;
}

namespace {
BOOL ReadScreen(TESTPELS* pOut, bool devicePels) {
    if (!pOut) return FALSE;
    int w = 0, h = 0;
    // The size comes back together with the pels, so the two always belong to the same picture.
    std::vector<uint32_t> screen = null().composeScreen(&w, &h, devicePels);
    pOut->cx = w;
    pOut->cy = h;
    pOut->pels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    // Screen rows run downward; TESTPELS rows upward.
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            pOut->pels[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
                screen[static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
    return TRUE;
}

// Cuts the window's rectangle out of the composed screen, so the result is what the screen shows
// there, not the window's own surface. Rectangle and screen are fetched one after the other, so
// the window should not be moving meanwhile.
BOOL ReadWindow(HWND hwnd, TESTPELS* pOut, bool devicePels) {
    RECTL r;
    if (!pOut || !TestWindowScreenRect(hwnd, &r)) return FALSE;
    TESTPELS screen;
    ReadScreen(&screen, devicePels);
    // Window coordinates are scaled up for device pels: at scale 2 a window 100 wide with its left
    // edge at 10 is read as 200 columns from column 20.
    const LONG k = devicePels ? null().scale() : 1;
    pOut->cx = (r.xRight - r.xLeft) * k;
    pOut->cy = (r.yTop - r.yBottom) * k;
    // Parts of the window beyond the screen's edge end up as TEST_NO_PEL, since at() checks its
    // bounds.
    pOut->pels.assign(static_cast<size_t>(pOut->cx) * static_cast<size_t>(pOut->cy), TEST_NO_PEL);
    for (LONG y = 0; y < pOut->cy; y++)
        for (LONG x = 0; x < pOut->cx; x++)
            pOut->pels[static_cast<size_t>(y) * static_cast<size_t>(pOut->cx) + static_cast<size_t>(x)] =
                screen.at(r.xLeft * k + x, r.yBottom * k + y);
    return TRUE;
}
}  // namespace

BOOL TestReadScreenPels(TESTPELS* pOut) { return ReadScreen(pOut, false); }
BOOL TestReadScreenDevicePels(TESTPELS* pOut) { return ReadScreen(pOut, true); }
BOOL TestReadWindowPels(HWND hwnd, TESTPELS* pOut) { return ReadWindow(hwnd, pOut, false); }
BOOL TestReadWindowDevicePels(HWND hwnd, TESTPELS* pOut) { return ReadWindow(hwnd, pOut, true); }

ULONG TestPresentCount(VOID) { return static_cast<ULONG>(null().presentCount()); }

HWND TestFrameWindow(VOID) { return onMain<HWND>([] { return frameWindow(); }, 0); }

HWND TestClientWindow(VOID) {
    return onMain<HWND>([] { return WinWindowFromID(frameWindow(), FID_CLIENT); }, 0);
}

HWND TestMenuWindow(VOID) {
    return onMain<HWND>([] { return WinWindowFromID(frameWindow(), FID_MENU); }, 0);
}

HWND TestActiveDialog(VOID) {
    return onMain<HWND>(
        [] {
            // The first showing top-level window without a client is taken for the dialog; hidden
            // ones are passed over.
            for (HWND top : TopLevelWindows())
                if (IsShowing(top) && !hasClient(top)) return top;
            return HWND(0);
        },
        0);
}

HWND TestDialogItem(HWND hwndDlg, USHORT id) {
    return onMain<HWND>([=] { return WinWindowFromID(hwndDlg, id); }, 0);
}

HWND TestFocusWindow(VOID) { return onMain<HWND>([] { return WinQueryFocus(HWND_DESKTOP, FALSE); }, 0); }

BOOL TestIsWindowEnabled(HWND hwnd) { return onMain<BOOL>([=] { return WinIsWindowEnabled(hwnd); }, FALSE); }

BOOL TestIsWindowShowing(HWND hwnd) { return onMain<BOOL>([=] { return WinIsWindowVisible(hwnd); }, FALSE); }

std::string TestWindowText(HWND hwnd) {
    return onMain<std::string>(
        [=] {
            Window* w = FindWindow(hwnd);
            // The text is copied on the main thread. An unknown window and one without text both
            // give an empty string.
            return w ? w->text : std::string();
        },
        std::string());
}

ULONG TestTopLevelCount(VOID) {
    return onMain<ULONG>(
        [] {
            ULONG n = 0;
            for (HWND top : TopLevelWindows())
                if (IsShowing(top)) n++;
            return n;
        },
        0);
}

USHORT TestMenuItemAttr(USHORT id, USHORT mask) {
    return onMain<USHORT>(
        [=] {
            HWND menu = WinWindowFromID(frameWindow(), FID_MENU);
            // TRUE makes the menu search its submenus too, so id may name an item in a pulldown.
            // Only attribute bits in mask are returned.
            return static_cast<USHORT>(WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(id, TRUE), mask));
        },
        0);
}

BOOL TestMenuPulldownOpen(LONG* plBarIndex) {
    int index = -1;
    bool open = onMain<bool>([&] { return MenuPulldownOpen(WinWindowFromID(frameWindow(), FID_MENU), &index); }, false);
    // The index is passed on only with an open pulldown; otherwise the caller gets -1.
    if (plBarIndex) *plBarIndex = open ? index : -1;
    return open ? TRUE : FALSE;
}

BOOL TestMenuActive(VOID) {
    return onMain<bool>([] { return MenuActive(WinWindowFromID(frameWindow(), FID_MENU)); }, false) ? TRUE : FALSE;
}

BOOL TestMenuItemScreenRect(USHORT id, RECTL* prcl) {
    if (!prcl) return FALSE;
    RECTL r{};
    bool ok = onMain<bool>(
        [&] {
            HWND frame = frameWindow();
            HWND menu = WinWindowFromID(frame, FID_MENU);
            PelRect p;
            Window* f = FindWindow(frame);
            // p is relative to the frame's surface, so turning it over swaps its edges: with the
            // frame at y = 20 and 300 high, an item in rows 30 to 50 has its bottom at 20 + 300 -
            // 50 = 270 and its top at 290.
            if (!f || !MenuItemSurfaceRect(menu, id, &p)) return false;
            // Surface rows run downward from the frame's top.
            r = RECTL{f->x + p.x0, f->y + (f->cy - p.y1), f->x + p.x1, f->y + (f->cy - p.y0)};
            return true;
        },
        false);
    if (!ok) return FALSE;
    *prcl = r;
    return TRUE;
}
