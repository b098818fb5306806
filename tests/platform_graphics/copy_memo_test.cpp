// A run's copy into the window gives way to the user's thread, which makes
// the very same copy; the run's copy, coming back, may then leave the
// window as it is, but only while neither surface has changed since. Here
// something happens in between, under the kind of hold a present takes,
// and the window must end up showing the picture either way.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

#include "gpi_fixture.h"
#include "surface_of.h"
#include "platform/graphics/surface.h"

namespace {

TEST(CopyMemo, ACopyThatGaveWayIsMadeAgainWhenEitherSurfaceChangedUnderAnyHold) {
    constexpr LONG kCx = 64, kCy = 256;
    struct Case {
        const char* what;
        // Runs before the run's copy comes back, with no surface locked.
        std::function<void(vpm::Surface& picture, vpm::Surface& window)> between;
        bool copiedAgain;
    };
    const auto underAReadingHold = [](vpm::Surface& s, const std::function<void()>& write) {
        s.mutex().lockBehindCopies();
        write();
        s.mutex().unlock();
    };
    const Case cases[] = {
        // Two pels far apart: the copy, made again where the picture
        // changed, has two pieces to make and asks between them.
        {"pels_of_the_picture_set",
         [&](vpm::Surface& picture, vpm::Surface&) {
             underAReadingHold(picture, [&] {
                 vpm::SetPel(picture, 5, 7, 0xFF0000);
                 vpm::SetPel(picture, 60, 200, 0xFF0000);
             });
         },
         true},
        {"a_pel_of_the_window_set",
         [&](vpm::Surface&, vpm::Surface& window) {
             underAReadingHold(window, [&] { vpm::SetPel(window, 9, 200, 0x00FF00); });
         },
         true},
        {"the_picture_only_read",
         [&](vpm::Surface& picture, vpm::Surface&) {
             underAReadingHold(picture, [&] {
                 (void)picture.readPels();
                 (void)picture.view();
             });
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryPicture picture(kCx, kCy);
        WindowSurface window(kCx, kCy);
        POINTL all[2] = {{0, 0}, {kCx, kCy}};
        ASSERT_EQ(GpiBitBlt(picture.hps, NULLHANDLE, 2, all, ROP_ZERO, BBO_IGNORE), GPI_OK);
        (void)picture.pels();  // written out: the copy goes by bands
        POINTL pts[4] = {{0, 0}, {kCx, kCy}, {0, 0}, {kCx, kCy}};

        std::thread user;
        std::atomic<bool> userCopied{false}, copiedAgain{false};
        ASSERT_TRUE(TestOnCopyBand(window.hps, [&] {
            user = std::thread([&] {
                vpm::MarkUserThread(true);
                EXPECT_EQ(GpiBitBlt(window.hps, picture.hps, 4, pts, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
                userCopied = true;
                vpm::MarkUserThread(false);
            });
            while (!SurfaceOf(window.hps).mutex().userWaiting() && !SurfaceOf(picture.hps).mutex().userWaiting())
                std::this_thread::yield();
        }));
        ASSERT_TRUE(TestOnCopyReturn(window.hps, [&] {
            while (!userCopied.load()) std::this_thread::yield();
            c.between(SurfaceOf(picture.hps), SurfaceOf(window.hps));
            TestOnCopyBand(window.hps, [&] { copiedAgain = true; });
        }));
        std::thread run([&] { EXPECT_EQ(GpiBitBlt(window.hps, picture.hps, 4, pts, ROP_SRCCOPY, BBO_IGNORE), GPI_OK); });
        run.join();
        ASSERT_TRUE(user.joinable());
        user.join();
        TestOnCopyBand(window.hps, nullptr);

        EXPECT_EQ(copiedAgain.load(), c.copiedAgain);
        EXPECT_EQ(window.pels().pels, picture.pels().pels);
    }
}

}  // namespace
