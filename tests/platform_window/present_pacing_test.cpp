// Presents of changes that other threads make into a window are paced; the
// user's thread's own changes go to the screen at once.
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/drivers/display/null_display.h"
#include "platform/window/host.h"
#include "platform/window/window_table.h"
#include "wm_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;
using vpm::PelRect;
using vpm::Surface;

constexpr uint32_t kFirst = 0x00112233u;
constexpr uint32_t kSecond = 0x00445566u;
constexpr uint32_t kMine = 0x00778899u;

class PresentPacing : public WmTest {
protected:
    void SetUp() override {
        WmTest::SetUp();
        frame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "", WS_VISIBLE | FS_DLGBORDER, 100, 200, 300, 200, NULLHANDLE,
                                HWND_TOP, 1, nullptr, nullptr);
        ASSERT_NE(frame, 0u);
        Drain();
        vpm::Window* w = vpm::FindWindow(frame);
        ASSERT_TRUE(w && w->host);
        host = w->host->id;
        surface = w->host->surface;
    }
    void TearDown() override {
        vpm::SetPacedPresentInterval(vpm::kPacedPresentInterval);
        surface.reset();
        WmTest::TearDown();
    }

    vpm::display::NullDisplay& null() { return *vpm::display::TheNullDisplay(); }

    // The colour the screen shows at a logical pel of the surface.
    uint32_t shown(int x, int y) {
        PelRect at;
        if (!null().hostRect(host, &at)) return 0xFFFFFFFFu;
        int w = 0, h = 0;
        const std::vector<uint32_t> screen = null().composeScreen(&w, &h);
        return screen[static_cast<size_t>(at.y0 + y) * static_cast<size_t>(w) + static_cast<size_t>(at.x0 + x)];
    }

    // Fills r and marks it changed, the way a run's copy does.
    void change(const PelRect& r, uint32_t rgb) {
        std::lock_guard lock(surface->mutex());
        vpm::FillRect(*surface, r, rgb);
        surface->markDirty(r);
    }
    // The same from a thread of its own, which is not the user's.
    void changeElsewhere(const PelRect& r, uint32_t rgb) {
        std::thread([&] { change(r, rgb); }).join();
    }
    // With an interval that never runs out: another thread's change of r
    // to kFirst is on the screen, its next one (kSecond) is held back.
    void holdBackAChange(const PelRect& r) {
        vpm::SetPacedPresentInterval(std::chrono::hours(1));
        changeElsewhere(r, kFirst);
        vpm::PresentAll();
        changeElsewhere(r, kSecond);
    }

    // Whether changes wait to be presented.
    bool heldBack() { return vpm::FindWindow(frame)->host->damage.pending(); }

    HWND frame = 0;
    vpm::display::HostId host = 0;
    std::shared_ptr<Surface> surface;
};

// Another thread changes the same area again and again, as a run's copies
// do, while the test's thread runs the message loop with nothing else to
// do. Every change but the first lands where changes already wait, so it
// wakes nobody: only the pacing's own deadline brings the last one out.
TEST_F(PresentPacing, ARunIsPresentedAtMostOncePerIntervalAndItsLastChangeArrivesWithoutAnEvent) {
    const PelRect area{20, 20, 60, 40};
    constexpr int kChanges = 400;
    HWND stopper = WinCreateWindow(HWND_OBJECT, kClass, "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, 2, nullptr, nullptr);
    ASSERT_NE(stopper, 0u);

    std::atomic<bool> lastShown{false};
    std::atomic<unsigned long> presentsInRun{0};
    std::atomic<long long> runMicros{0};
    // Taken before the run starts, while this thread is not presenting.
    const unsigned long before = null().presentCount();
    const Clock::time_point t0 = Clock::now();
    std::thread run([&] {
        for (int i = 0; i < kChanges; ++i) {
            change(area, i + 1 == kChanges ? kSecond : (i % 2 ? kFirst : kMine));
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        // Nothing more happens: no message, no input, no wake. Only a bound
        // against hanging forever; the interval is what it should take.
        const Clock::time_point giveUp = Clock::now() + std::chrono::seconds(10);
        while (!(lastShown = shown(30, 30) == kSecond) && Clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        runMicros = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - t0).count();
        presentsInRun = null().presentCount() - before;
        WinPostMsg(stopper, WM_USER, 0, 0);
    });
    QMSG q;
    while (WinGetMsg(hab, &q, NULLHANDLE, 0, 0)) {
        if (q.hwnd == stopper && q.msg == WM_USER) break;
        WinDispatchMsg(hab, &q);
    }
    run.join();

    EXPECT_TRUE(lastShown);
    // Presents are at least an interval apart, from the first change to the
    // moment the last one was seen.
    const long long interval = std::chrono::microseconds(vpm::PacedPresentInterval()).count();
    EXPECT_GE(presentsInRun.load(), 1u);
    EXPECT_LE(static_cast<long long>(presentsInRun.load()), runMicros / interval + 1)
        << presentsInRun << " presents in " << runMicros << " us";
}

// With an interval long enough that nothing held back comes out by itself,
// a change the user's thread makes goes at once, in any of the ways it can
// be made, and takes along what another thread's changes left waiting.
TEST_F(PresentPacing, AChangeOnTheUserThreadIsPresentedAtOnceWithWhatWasHeldBack) {
    const PelRect runArea{20, 20, 60, 40};
    const PelRect myArea{100, 50, 120, 60};
    struct Case {
        const char* what;
        std::function<void()> mine;
        int x, y;        // where the user's change shows
        uint32_t there;  // and in what colour
    };
    const Case cases[] = {
        {"a change elsewhere in the window", [&] { change(myArea, kMine); }, 105, 55, kMine},
        {"a pel inside the waiting area",
         [&] {
             std::lock_guard lock(surface->mutex());
             vpm::SetPel(*surface, 50, 35, kMine);
             surface->markPelDirty(50, 35);
         },
         50, 35, kMine},
        {"an area forced again", [&] { vpm::ForcePresent(frame, myArea); }, 30, 30, kSecond},
    };
    vpm::SetPacedPresentInterval(std::chrono::hours(1));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The run's first change goes to the screen (unpaced: the frame's
        // paint, or the last case, has just been presented).
        changeElsewhere(runArea, kFirst);
        vpm::PresentAll();
        ASSERT_EQ(shown(30, 30), kFirst);

        // Its next change is held back, and the loop is told when it is due.
        changeElsewhere(runArea, kSecond);
        const unsigned long before = null().presentCount();
        const Clock::time_point due = vpm::PresentAll(vpm::Pacing::Paced);
        EXPECT_EQ(null().presentCount(), before);
        EXPECT_EQ(shown(30, 30), kFirst);
        EXPECT_GT(due, Clock::now() + std::chrono::minutes(30));
        EXPECT_LT(due, Clock::time_point::max());

        c.mine();
        vpm::PresentAll(vpm::Pacing::Paced);
        EXPECT_FALSE(heldBack());
        EXPECT_EQ(null().presentCount(), before + 1);
        EXPECT_EQ(shown(c.x, c.y), c.there);
        EXPECT_EQ(shown(25, 25), kSecond);  // the run's change came along
    }
}

// A surface of a new size goes to the screen whole and at once, even when
// only another thread has changed it since.
TEST_F(PresentPacing, ANewSizeIsPresentedAtOnce) {
    holdBackAChange(PelRect{20, 20, 60, 40});
    {
        std::lock_guard lock(surface->mutex());
        surface->resize(surface->logicalWidth() - 10, surface->logicalHeight(), kMine);
    }
    const unsigned long before = null().presentCount();
    EXPECT_EQ(vpm::PresentAll(vpm::Pacing::Paced), Clock::time_point::max());
    EXPECT_EQ(null().presentCount(), before + 1);
}

// A caller that only peeks does not sleep until a held-back present is
// due, so a peek presents everything.
TEST_F(PresentPacing, APeekPresentsWhatWasHeldBack) {
    holdBackAChange(PelRect{20, 20, 60, 40});
    EXPECT_LT(vpm::PresentAll(vpm::Pacing::Paced), Clock::time_point::max());
    ASSERT_EQ(shown(30, 30), kFirst);
    QMSG q;
    EXPECT_FALSE(WinPeekMsg(hab, &q, NULLHANDLE, 0, 0, PM_REMOVE));
    EXPECT_EQ(shown(30, 30), kSecond);
    EXPECT_FALSE(heldBack());
}

// A wait with a time limit ends by itself, and the main thread in it is not
// idle: it has a present to make when it ends.
TEST_F(PresentPacing, ATimedWaitEndsByItselfAndIsNotIdle) {
    std::atomic<bool> sawIdle{false};
    std::atomic<bool> waiting{true};
    std::thread watcher([&] {
        while (waiting) {
            if (null().isIdle()) sawIdle = true;
            std::this_thread::yield();
        }
    });
    null().wait(0);  // only looks, and takes the wake of the frame's paint
    const Clock::time_point t0 = Clock::now();
    null().wait(30);
    const auto waited = Clock::now() - t0;
    waiting = false;
    watcher.join();
    EXPECT_GE(waited, std::chrono::milliseconds(30));
    EXPECT_FALSE(sawIdle);
}

}  // namespace
