// Two threads on the same presentation spaces, as a run and the main
// thread's paint use them: nothing tears, deadlocks or crashes, and the end
// state is what the last calls made it.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "gpi_fixture.h"
#include "surface_of.h"
#include "platform/graphics/blit_kernel.h"
#include "platform/graphics/surface.h"

namespace {

TEST(GpiConcurrency, PelsIntoAPictureWhileItIsCopiedIntoAResizingWindow) {
    MemoryPicture picture(200, 150);
    WindowSurface window(100, 75);
    constexpr int kPoints = 20000;
    std::atomic<bool> drawing{true};

    std::thread run([&] {
        GpiSetColor(picture.hps, CLR_DARKBLUE);
        for (int i = 0; i < kPoints; ++i) {
            POINTL p{(i * 7) % 200, (i * 13) % 150};
            GpiSetPel(picture.hps, &p);
        }
        drawing = false;
    });
    ULONG copies = 0;
    LONG cx = 100, cy = 75;
    while (drawing.load()) {
        POINTL pts[4] = {{0, 0}, {cx, cy}, {0, 0}, {200, 150}};
        GpiBitBlt(window.hps, picture.hps, 4, pts, ROP_SRCCOPY, BBO_IGNORE);
        ++copies;
        cx = cx == 100 ? 250 : 100;
        cy = cy == 75 ? 160 : 75;
        TestResizeSurfaceDC(window.hdc, cx, cy);
    }
    run.join();
    EXPECT_EQ(TestSetPelCount(picture.hps), static_cast<ULONG>(kPoints));
    EXPECT_EQ(TestBlitCount(window.hps), copies);

    // Every point the run plotted is in the picture, and a last copy shows it.
    const TESTPELS pels = picture.pels();
    for (int i = 0; i < kPoints; i += 97) EXPECT_EQ(pels.at((i * 7) % 200, (i * 13) % 150), 0x000080u) << i;
    TestResizeSurfaceDC(window.hdc, 200, 150);
    POINTL pts[4] = {{0, 0}, {200, 150}, {0, 0}, {200, 150}};
    ASSERT_EQ(GpiBitBlt(window.hps, picture.hps, 4, pts, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
    const TESTPELS shown = window.pels();
    EXPECT_EQ(shown.pels, pels.pels);
}

TEST(GpiConcurrency, OneSpaceUsedByTwoThreadsAtOnce) {
    // Both threads draw lines and pels through the same window space while
    // one of them also erases it; the space's colour and position stay its own.
    WindowSurface window(120, 90);
    std::atomic<int> ready{0};
    auto work = [&](LONG colour) {
        ++ready;
        while (ready.load() < 2) std::this_thread::yield();
        for (int i = 0; i < 2000; ++i) {
            GpiSetColor(window.hps, colour);
            POINTL a{i % 120, 0}, b{119 - i % 120, 89};
            GpiMove(window.hps, &a);
            GpiLine(window.hps, &b);
            GpiSetPel(window.hps, &a);
            if (i % 500 == 0) GpiErase(window.hps);
        }
    };
    std::thread other(work, CLR_RED);
    work(CLR_BLUE);
    other.join();
    // Whatever interleaving happened, every pel is one of the three colours.
    for (ULONG v : window.pels().pels) EXPECT_TRUE(v == kWhite || v == 0xFF0000u || v == 0x0000FFu) << std::hex << v;
}

TEST(GpiConcurrency, CopiesBothWaysBetweenTwoSurfacesDoNotDeadlock) {
    MemoryPicture a(80, 60), b(80, 60);
    auto copy = [](HPS to, HPS from) {
        POINTL pts[4] = {{0, 0}, {80, 60}, {0, 0}, {40, 30}};
        for (int i = 0; i < 2000; ++i) GpiBitBlt(to, from, 4, pts, ROP_SRCCOPY, BBO_IGNORE);
    };
    std::thread one(copy, a.hps, b.hps);
    std::thread two(copy, b.hps, a.hps);
    copy(a.hps, a.hps);
    one.join();
    two.join();
    EXPECT_EQ(TestBlitCount(a.hps), 4000u);
    EXPECT_EQ(TestBlitCount(b.hps), 2000u);
}

TEST(GpiConcurrency, CallsOverlappingADestroyFailCleanly) {
    // A run keeps drawing while the main thread releases the picture; its
    // calls start failing once the handles are gone, and nothing crashes.
    for (int round = 0; round < 20; ++round) {
        auto picture = std::make_unique<MemoryPicture>(64, 64);
        WindowSurface window(32, 32);
        const HPS hpsMemory = picture->hps;
        std::atomic<bool> started{false};
        std::atomic<bool> sawFailure{false};
        std::thread run([&] {
            for (int i = 0; !sawFailure.load(); ++i) {
                POINTL p{i % 64, i % 64};
                POINTL pts[4] = {{0, 0}, {32, 32}, {0, 0}, {64, 64}};
                const bool ok = GpiSetPel(hpsMemory, &p) == GPI_OK &&
                                GpiBitBlt(window.hps, hpsMemory, 4, pts, ROP_SRCCOPY, BBO_IGNORE) == GPI_OK;
                started = true;
                if (!ok) sawFailure = true;
            }
        });
        while (!started.load()) std::this_thread::yield();
        picture.reset();  // deselect, destroy the space, delete the bitmap, close the context
        run.join();
        EXPECT_TRUE(sawFailure.load());
        POINTL p{1, 1};
        EXPECT_EQ(GpiSetPel(hpsMemory, &p), GPI_ERROR);
    }
}

TEST(GpiConcurrency, PelsWhileTheOtherThreadSwapsAndDeletesTheBitmaps) {
    // A run sets pels while the main thread selects the picture's bitmap
    // and fresh ones in turn, and deletes each fresh one once it is
    // deselected. Each pel lands in one of them or finds none selected;
    // once the main thread has selected another bitmap for good, the run's
    // next pel lands there. The run draws until the main thread is done
    // swapping, however fast either of them is.
    MemoryPicture picture(64, 48);
    constexpr int kRounds = 200;
    std::atomic<bool> started{false};
    std::atomic<bool> stop{false};
    std::atomic<bool> stopped{false};
    std::atomic<bool> settled{false};
    std::atomic<int> drawn{0};
    std::atomic<int> failed{0};
    std::thread run([&] {
        GpiSetColor(picture.hps, CLR_DARKBLUE);
        for (int i = 0; !stop.load(); ++i) {
            POINTL p{i % 64, (i / 64) % 48};
            (GpiSetPel(picture.hps, &p) == GPI_OK ? drawn : failed).fetch_add(1);
            started = true;
        }
        stopped = true;
        while (!settled.load()) std::this_thread::yield();
        POINTL p{5, 6};
        (GpiSetPel(picture.hps, &p) == GPI_OK ? drawn : failed).fetch_add(1);
    });
    while (!started.load()) std::this_thread::yield();
    BITMAPINFOHEADER header{12, 64, 48, 1, 24};
    for (int round = 0; round < kRounds; ++round) {
        const HBITMAP fresh = GpiCreateBitmap(picture.hps, &header, 0, nullptr, nullptr);
        if (fresh == NULLHANDLE) {
            ADD_FAILURE() << "no bitmap";
            break;
        }
        EXPECT_EQ(GpiSetBitmap(picture.hps, fresh), picture.hbm);
        // Pels that land in the fresh one are the run's colour.
        TESTPELS pels;
        EXPECT_TRUE(TestReadBitmapPels(fresh, &pels));
        EXPECT_EQ(CountPels(pels, kWhite) + CountPels(pels, 0x000080), 64u * 48u);
        EXPECT_EQ(GpiSetBitmap(picture.hps, round % 2 == 0 ? NULLHANDLE : picture.hbm), fresh);
        if (round % 2 == 0) {
            EXPECT_EQ(GpiSetBitmap(picture.hps, picture.hbm), NULLHANDLE);
        }
        EXPECT_TRUE(GpiDeleteBitmap(fresh));
    }
    stop = true;
    while (!stopped.load()) std::this_thread::yield();
    const HBITMAP last = GpiCreateBitmap(picture.hps, &header, 0, nullptr, nullptr);
    EXPECT_EQ(GpiSetBitmap(picture.hps, last), picture.hbm);
    settled = true;
    run.join();
    EXPECT_GT(drawn.load(), 0);
    EXPECT_EQ(TestSetPelCount(picture.hps), static_cast<ULONG>(drawn.load()));
    TESTPELS pels;
    ASSERT_TRUE(TestReadBitmapPels(last, &pels));
    EXPECT_EQ(pels.at(5, 6), 0x000080u);
    EXPECT_EQ(CountPels(pels, kWhite), 64u * 48u - 1);
    EXPECT_EQ(GpiSetBitmap(picture.hps, picture.hbm), last);
    EXPECT_TRUE(GpiDeleteBitmap(last));
}

TEST(GpiConcurrency, TheSetPelHookRunsOnTheDrawingThreadAtTheNthPel) {
    MemoryPicture picture(10, 10);
    std::atomic<int> seenAt{-1};
    std::atomic<ULONG> pelThere{0};
    std::thread::id hookThread;
    ASSERT_TRUE(TestOnSetPel(picture.hps, 3, [&] {
        seenAt = static_cast<int>(TestSetPelCount(picture.hps));
        pelThere = TestReadBitmapPel(picture.hbm, 2, 0);  // the third pel is already drawn
        hookThread = std::this_thread::get_id();
    }));
    std::thread run([&] {
        for (LONG x = 0; x < 10; ++x) {
            POINTL p{x, 0};
            GpiSetPel(picture.hps, &p);
        }
    });
    const std::thread::id runId = run.get_id();
    run.join();
    EXPECT_EQ(seenAt.load(), 3);
    EXPECT_EQ(pelThere.load(), 0u);
    EXPECT_EQ(hookThread, runId);
    EXPECT_EQ(TestSetPelCount(picture.hps), 10u);
    EXPECT_FALSE(TestOnSetPel(picture.hps, 0, [] {}));
    EXPECT_FALSE(TestOnSetPel(0, 1, [] {}));
}

// A run's copy into the window is under way (one band of rows made) when
// the user's thread asks for the window: it is let in there, and finds the
// rows the copy had not reached yet. The copy comes back after it and is
// made again, unless the user's thread made that very copy from the
// unchanged picture; either way the window ends up showing the run's
// picture.
TEST(GpiConcurrency, ACopyOfAnotherThreadLetsTheUserThreadInBetweenTwoBands) {
    enum class User { Reads, CopiesTheSame, CopiesAnotherPicture };
    struct Case {
        User user;
        bool copiedAgain;
    };
    const Case cases[] = {{User::Reads, true}, {User::CopiesTheSame, false}, {User::CopiesAnotherPicture, true}};
    constexpr LONG kCx = 64, kCy = 256;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.user));
        MemoryPicture picture(kCx, kCy), other(kCx, kCy);
        WindowSurface window(kCx, kCy);
        POINTL all[2] = {{0, 0}, {kCx, kCy}};
        ASSERT_EQ(GpiBitBlt(picture.hps, NULLHANDLE, 2, all, ROP_ZERO, BBO_IGNORE), GPI_OK);
        ASSERT_EQ(GpiBitBlt(other.hps, NULLHANDLE, 2, all, ROP_ONE, BBO_IGNORE), GPI_OK);
        // Read once, so their pels are written out: a picture of one colour
        // never read copies as a fill, in one go, and this copy is to go by
        // bands like that of a drawn picture.
        (void)picture.pels();
        (void)other.pels();
        POINTL pts[4] = {{0, 0}, {kCx, kCy}, {0, 0}, {kCx, kCy}};

        std::thread user;
        TESTPELS seen;
        std::atomic<bool> copiedAgain{false};
        ASSERT_TRUE(TestOnCopyBand(window.hps, [&] {
            user = std::thread([&] {
                vpm::MarkUserThread(true);
                // Set before the window is asked for: the copy's next round
                // takes it.
                TestOnCopyBand(window.hps, [&] { copiedAgain = true; });
                if (c.user == User::Reads) seen = window.pels();
                if (c.user == User::CopiesTheSame) GpiBitBlt(window.hps, picture.hps, 4, pts, ROP_SRCCOPY, BBO_IGNORE);
                if (c.user == User::CopiesAnotherPicture)
                    GpiBitBlt(window.hps, other.hps, 4, pts, ROP_SRCCOPY, BBO_IGNORE);
                vpm::MarkUserThread(false);
            });
            while (!SurfaceOf(window.hps).mutex().userWaiting() && !SurfaceOf(picture.hps).mutex().userWaiting())
                std::this_thread::yield();
        }));
        std::thread run([&] { EXPECT_EQ(GpiBitBlt(window.hps, picture.hps, 4, pts, ROP_SRCCOPY, BBO_IGNORE), GPI_OK); });
        run.join();
        ASSERT_TRUE(user.joinable());
        user.join();

        if (c.user == User::Reads) {
            const size_t bandPels = vpm::kStretchBandRows * static_cast<size_t>(kCx);
            EXPECT_EQ(CountPels(seen, 0x000000), bandPels);
            EXPECT_EQ(CountPels(seen, kWhite), seen.pels.size() - bandPels);
        }
        EXPECT_EQ(copiedAgain.load(), c.copiedAgain);
        EXPECT_EQ(window.pels().pels, picture.pels().pels);
        EXPECT_EQ(TestBlitCount(window.hps), c.user == User::Reads ? 1u : 2u);
        TestOnCopyBand(window.hps, nullptr);
    }
}

}  // namespace
