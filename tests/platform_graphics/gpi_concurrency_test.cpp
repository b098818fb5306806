// Two threads on the same presentation spaces, as a run and the main
// thread's paint use them: nothing tears, deadlocks or crashes, and the end
// state is what the last calls made it.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "gpi_fixture.h"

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

}  // namespace
