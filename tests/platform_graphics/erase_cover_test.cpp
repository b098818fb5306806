// An erase waits until its pels are wanted, and a copy that overwrites all
// of them does without it: whatever follows the erase, every pel ends up as
// it would had the erase filled its device there and then. Each case runs
// twice on twin host surfaces, once after GpiErase and once after a fill
// made at once in its place, and the two hosts (the window, and the pels
// around it that nobody may touch) must match pel for pel, device pels of
// scale-2 hosts included, as must whatever the case read along the way.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "gpi_fixture.h"
#include "surface_of.h"
#include "platform/graphics/blit_kernel.h"
#include "platform/graphics/device.h"
#include "platform/graphics/gpi_objects.h"
#include "platform/graphics/surface.h"
#include "tests/support/area_context.h"

namespace {

using vpm::PelRect;

constexpr LONG kPictureCx = 23, kPictureCy = 17;

// A picture whose every pel tells where it came from.
void DrawPattern(const MemoryPicture& picture, LONG cx, LONG cy, ULONG tag) {
    TESTPELS source;
    source.cx = cx;
    source.cy = cy;
    for (LONG y = 0; y < cy; ++y)
        for (LONG x = 0; x < cx; ++x) source.pels.push_back(tag | static_cast<ULONG>(x) | static_cast<ULONG>(y) << 8);
    ASSERT_TRUE(TestWriteBitmapPels(picture.hbm, source));
}

// The window of a case: its place in its host, the host's scale, a
// picture drawn with a pattern and one of a single colour never written.
struct Scene {
    std::shared_ptr<vpm::Surface> host;
    PelRect area;
    HDC hdc = NULLHANDLE;
    HPS hps = NULLHANDLE;
    MemoryPicture picture{kPictureCx, kPictureCy};
    MemoryPicture plain{kPictureCx, kPictureCy};
    LONG cx() const { return area.width(); }
    LONG cy() const { return area.height(); }

    Scene(int hostCx, int hostCy, PelRect windowArea, int scale)
        : host(std::make_shared<vpm::Surface>(hostCx, hostCy, 0x000000, scale)), area(windowArea) {
        {
            // Every device pel of the host different, none the background.
            std::lock_guard lock(host->mutex());
            for (int y = 0; y < host->height(); ++y)
                for (int x = 0; x < host->width(); ++x)
                    host->row(y)[x] = 0x400000u | static_cast<uint32_t>(x) | static_cast<uint32_t>(y) << 10;
        }
        hdc = vpm::RegisterDeviceContext(std::make_shared<AreaContext>(host, area));
        SIZEL page{0, 0};
        hps = GpiCreatePS(0, hdc, &page, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
        DrawPattern(picture, kPictureCx, kPictureCy, 0x800000);
        POINTL all[2] = {{0, 0}, {kPictureCx, kPictureCy}};
        GpiBitBlt(plain.hps, NULLHANDLE, 2, all, ROP_ZERO, BBO_IGNORE);
    }
    ~Scene() {
        GpiDestroyPS(hps);
        vpm::UnregisterDeviceContext(hdc);
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    std::vector<uint32_t> hostPels() {
        std::lock_guard lock(host->mutex());
        vpm::Surface& s = *host;
        std::vector<uint32_t> out;
        for (int y = 0; y < s.height(); ++y) out.insert(out.end(), s.readRow(y), s.readRow(y) + s.width());
        return out;
    }
    // The erase of a space on area of the host: GpiErase, or in the twin
    // it is compared with, the fill an erase made at once.
    bool eraseAtOnce = false;
    BOOL erase(HPS space, const PelRect& on) {
        if (!eraseAtOnce) return GpiErase(space);
        std::lock_guard lock(host->mutex());
        vpm::FillRect(*host, Intersect(on, host->logicalBounds()), vpm::kBackgroundRgb);
        return TRUE;
    }
    bool fillWaits() {
        std::lock_guard lock(host->mutex());
        return host->fillPending();
    }
};

LONG Copy(HPS to, HPS from, POINTL a, POINTL b, POINTL c, POINTL d) {
    POINTL pts[4] = {a, b, c, d};
    return GpiBitBlt(to, from, 4, pts, ROP_SRCCOPY, BBO_IGNORE);
}
LONG CopyAll(Scene& s) {
    return Copy(s.hps, s.picture.hps, {0, 0}, {s.cx(), s.cy()}, {0, 0}, {kPictureCx, kPictureCy});
}

// What follows the erase; returns what it read along the way.
using Steps = std::function<std::vector<ULONG>(Scene&)>;

struct CoverCase {
    const char* what;
    Steps steps;
    bool fillWaitsAfter;  // a fill of the erase still waiting after the steps
};

void PrintTo(const CoverCase& c, std::ostream* os) { *os << c.what; }

std::vector<ULONG> Nothing() { return {}; }

const CoverCase kCases[] = {
    {"nothing_yet", [](Scene&) { return Nothing(); }, true},
    {"a_stretch_over_all_of_it",
     [](Scene& s) {
         EXPECT_EQ(CopyAll(s), GPI_OK);
         return Nothing();
     },
     false},
    {"a_compress_over_all_of_it",
     [](Scene& s) {
         // Rows and columns of the source dropped, none of the target.
         EXPECT_EQ(Copy(s.hps, s.picture.hps, {0, 0}, {s.cx(), s.cy()}, {0, 0}, {kPictureCx, kPictureCy}),
                   GPI_OK);
         EXPECT_EQ(Copy(s.hps, s.picture.hps, {0, 0}, {s.cx() / 3 + 1, s.cy() / 2 + 1}, {0, 0},
                        {kPictureCx, kPictureCy}),
                   GPI_OK);
         return Nothing();
     },
     false},
    {"a_compress_of_a_larger_source_over_all_of_it",
     [](Scene& s) {
         EXPECT_EQ(Copy(s.hps, s.picture.hps, {0, 0}, {s.cx(), s.cy()}, {1, 2}, {kPictureCx - 1, kPictureCy}),
                   GPI_OK);
         return Nothing();
     },
     false},
    {"a_copy_past_every_edge_of_the_window",
     [](Scene& s) {
         EXPECT_EQ(Copy(s.hps, s.picture.hps, {-3, -2}, {s.cx() + 5, s.cy() + 4}, {0, 0}, {kPictureCx, kPictureCy}),
                   GPI_OK);
         return Nothing();
     },
     false},
    {"a_copy_over_the_middle_only",
     [](Scene& s) {
         EXPECT_EQ(Copy(s.hps, s.picture.hps, {2, 1}, {s.cx() - 3, s.cy() - 2}, {0, 0}, {kPictureCx, kPictureCy}),
                   GPI_OK);
         return Nothing();
     },
     false},
    {"a_copy_one_row_short_at_the_top",
     [](Scene& s) {
         EXPECT_EQ(Copy(s.hps, s.picture.hps, {0, 0}, {s.cx(), s.cy() - 1}, {0, 0}, {kPictureCx, kPictureCy}),
                   GPI_OK);
         return Nothing();
     },
     false},
    {"a_copy_one_column_short_on_the_left",
     [](Scene& s) {
         EXPECT_EQ(Copy(s.hps, s.picture.hps, {1, 0}, {s.cx(), s.cy()}, {0, 0}, {kPictureCx, kPictureCy}), GPI_OK);
         return Nothing();
     },
     false},
    {"a_copy_of_a_source_partly_past_the_picture",
     [](Scene& s) {
         // Target columns whose source lies past the picture stay as erased.
         EXPECT_EQ(Copy(s.hps, s.picture.hps, {0, 0}, {s.cx(), s.cy()}, {-4, 0}, {kPictureCx + 6, kPictureCy}),
                   GPI_OK);
         return Nothing();
     },
     false},
    {"a_copy_of_the_picture_at_its_own_size",
     [](Scene& s) {
         POINTL pts[3] = {{0, 0}, {s.cx(), s.cy()}, {0, 0}};
         EXPECT_EQ(GpiBitBlt(s.hps, s.picture.hps, 3, pts, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
         return Nothing();
     },
     false},
    {"a_copy_of_a_picture_of_one_colour",
     [](Scene& s) {
         EXPECT_EQ(Copy(s.hps, s.plain.hps, {0, 0}, {s.cx(), s.cy()}, {0, 0}, {kPictureCx, kPictureCy}), GPI_OK);
         return Nothing();
     },
     false},
    {"a_copy_of_a_picture_of_one_colour_over_part",
     [](Scene& s) {
         EXPECT_EQ(Copy(s.hps, s.plain.hps, {0, 3}, {s.cx(), s.cy()}, {0, 0}, {kPictureCx, kPictureCy}), GPI_OK);
         return Nothing();
     },
     false},
    {"black_over_all_of_it",
     [](Scene& s) {
         POINTL pts[2] = {{0, 0}, {s.cx(), s.cy()}};
         EXPECT_EQ(GpiBitBlt(s.hps, NULLHANDLE, 2, pts, ROP_ZERO, BBO_IGNORE), GPI_OK);
         return Nothing();
     },
     false},
    {"white_over_part",
     [](Scene& s) {
         POINTL pts[2] = {{5, 2}, {9, 6}};
         EXPECT_EQ(GpiBitBlt(s.hps, NULLHANDLE, 2, pts, ROP_ONE, BBO_IGNORE), GPI_OK);
         return Nothing();
     },
     false},
    {"the_window_copied_into_itself",
     [](Scene& s) {
         EXPECT_EQ(Copy(s.hps, s.picture.hps, {0, 0}, {s.cx() / 2, s.cy() / 2}, {0, 0}, {kPictureCx, kPictureCy}),
                   GPI_OK);
         EXPECT_EQ(s.erase(s.hps, s.area), TRUE);
         // The source is the erased window itself, its pels read first.
         EXPECT_EQ(Copy(s.hps, s.hps, {0, 0}, {s.cx(), s.cy()}, {0, 0}, {s.cx() / 2 + 2, s.cy() / 2 + 2}), GPI_OK);
         return Nothing();
     },
     false},
    {"the_window_copied_elsewhere",
     [](Scene& s) {
         WindowSurface other(s.cx(), s.cy());
         EXPECT_EQ(Copy(other.hps, s.hps, {0, 0}, {s.cx(), s.cy()}, {0, 0}, {s.cx(), s.cy()}), GPI_OK);
         return other.pels().pels;
     },
     false},
    {"a_read_and_then_a_copy_over_all_of_it",
     [](Scene& s) {
         TESTPELS seen;
         EXPECT_TRUE(TestReadPsPels(s.hps, &seen));
         EXPECT_EQ(CopyAll(s), GPI_OK);
         return seen.pels;
     },
     false},
    {"a_read_of_the_host_as_a_present_reads_it_and_then_a_copy",
     [](Scene& s) {
         std::vector<ULONG> seen;
         for (uint32_t v : s.hostPels()) seen.push_back(v);
         EXPECT_EQ(CopyAll(s), GPI_OK);
         return seen;
     },
     false},
    {"pels_and_a_line_and_then_nothing_else",
     [](Scene& s) {
         GpiSetColor(s.hps, CLR_RED);
         POINTL at{1, 1}, to{s.cx() - 1, s.cy() - 2};
         GpiSetPel(s.hps, &at);
         GpiMove(s.hps, &at);
         GpiLine(s.hps, &to);
         return Nothing();
     },
     false},
    {"a_pel_and_then_a_copy_over_all_of_it",
     [](Scene& s) {
         POINTL at{2, 2};
         GpiSetPel(s.hps, &at);
         EXPECT_EQ(CopyAll(s), GPI_OK);
         return Nothing();
     },
     false},
    {"a_copy_over_all_of_it_and_then_a_pel",
     [](Scene& s) {
         EXPECT_EQ(CopyAll(s), GPI_OK);
         POINTL at{2, 2};
         GpiSetPel(s.hps, &at);
         return Nothing();
     },
     false},
    {"a_second_erase_and_then_a_copy_over_part",
     [](Scene& s) {
         EXPECT_EQ(s.erase(s.hps, s.area), TRUE);
         EXPECT_EQ(Copy(s.hps, s.picture.hps, {0, 0}, {s.cx() - 2, s.cy()}, {0, 0}, {kPictureCx, kPictureCy}),
                   GPI_OK);
         return Nothing();
     },
     false},
    {"a_copy_over_all_of_the_host_from_outside_the_window",
     [](Scene& s) {
         // Another space on the whole host, its copy covering the window.
         const HDC hdc = vpm::RegisterDeviceContext(std::make_shared<AreaContext>(s.host, s.host->logicalBounds()));
         SIZEL page{0, 0};
         const HPS whole = GpiCreatePS(0, hdc, &page, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
         const LONG cx = s.host->logicalWidth(), cy = s.host->logicalHeight();
         EXPECT_EQ(Copy(whole, s.picture.hps, {0, 0}, {cx, cy}, {0, 0}, {kPictureCx, kPictureCy}), GPI_OK);
         GpiDestroyPS(whole);
         vpm::UnregisterDeviceContext(hdc);
         return Nothing();
     },
     false},
    {"part_of_the_window_erased_through_another_space",
     [](Scene& s) {
         // Its fill does not cover the window's: both are made.
         const PelRect part{s.area.x0 + 2, s.area.y0 + 1, s.area.x0 + 9, s.area.y0 + 7};
         const HDC hdc = vpm::RegisterDeviceContext(std::make_shared<AreaContext>(s.host, part));
         SIZEL page{0, 0};
         const HPS other = GpiCreatePS(0, hdc, &page, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
         EXPECT_EQ(s.erase(other, part), TRUE);
         EXPECT_EQ(Copy(s.hps, s.picture.hps, {0, 0}, {s.cx(), s.cy() / 2}, {0, 0}, {kPictureCx, kPictureCy}),
                   GPI_OK);
         GpiDestroyPS(other);
         vpm::UnregisterDeviceContext(hdc);
         return Nothing();
     },
     false},
    {"the_host_resized_and_then_a_copy_over_all_of_it",
     [](Scene& s) {
         {
             std::lock_guard lock(s.host->mutex());
             s.host->resize(s.host->logicalWidth() + 3, s.host->logicalHeight() + 1, 0x123456);
         }
         EXPECT_EQ(CopyAll(s), GPI_OK);
         return Nothing();
     },
     false},
};

struct Place {
    const char* what;
    int hostCx, hostCy;
    PelRect area;
};
const Place kPlaces[] = {
    {"the_whole_host", 31, 20, {0, 0, 31, 20}},
    {"inside_the_host", 40, 26, {5, 3, 36, 23}},
    {"partly_off_the_host", 30, 18, {-4, -3, 27, 17}},
};

class EraseCover : public testing::TestWithParam<CoverCase> {};

TEST_P(EraseCover, PelsAreThoseOfAnEraseMadeAtOnce) {
    const CoverCase& c = GetParam();
    for (const Place& place : kPlaces) {
        for (const int scale : {1, 2}) {
            SCOPED_TRACE(testing::Message() << place.what << " at scale " << scale);
            Scene erased(place.hostCx, place.hostCy, place.area, scale);
            Scene filled(place.hostCx, place.hostCy, place.area, scale);
            ASSERT_TRUE(erased.hps != NULLHANDLE && filled.hps != NULLHANDLE);
            ASSERT_EQ(erased.hostPels(), filled.hostPels());

            filled.eraseAtOnce = true;
            EXPECT_EQ(erased.erase(erased.hps, erased.area), TRUE);
            EXPECT_TRUE(erased.fillWaits());
            EXPECT_EQ(filled.erase(filled.hps, filled.area), TRUE);
            EXPECT_FALSE(filled.fillWaits());
            const std::vector<ULONG> seenErased = c.steps(erased);
            const std::vector<ULONG> seenFilled = c.steps(filled);
            EXPECT_EQ(erased.fillWaits(), c.fillWaitsAfter);
            EXPECT_EQ(seenErased, seenFilled);
            const std::vector<uint32_t> want = filled.hostPels();
            EXPECT_EQ(erased.hostPels(), want);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AfterTheErase, EraseCover, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<CoverCase>& i) { return std::string(i.param.what); });

// A waiting fill goes only to a writer whose rectangle holds all of it:
// one pel short on any side, and it stays, to be made when read.
TEST(EraseCover, AWaitingFillIsHandedOutOnlyWhenAllOfItIsInside) {
    const PelRect waiting{2, 3, 10, 8};
    struct Case {
        const char* what;
        PelRect writer;
        bool taken;
    };
    const Case cases[] = {
        {"the_same_rectangle", waiting, true},
        {"a_larger_one", {0, 0, 12, 9}, true},
        {"one_short_on_the_left", {3, 3, 10, 8}, false},
        {"one_short_on_the_right", {2, 3, 9, 8}, false},
        {"one_short_at_the_top", {2, 4, 10, 8}, false},
        {"one_short_at_the_bottom", {2, 3, 10, 7}, false},
        {"none", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vpm::Surface s(12, 9, 0x000080);
        std::lock_guard lock(s.mutex());
        s.fillLater(waiting, 0x00FF00);
        vpm::Surface::PendingFill got;
        EXPECT_EQ(s.takePendingFillInside(c.writer, &got), c.taken);
        EXPECT_EQ(s.fillPending(), !c.taken);
        if (c.taken) {
            EXPECT_EQ(got.rgb, 0x00FF00u);
            EXPECT_EQ(std::vector<int>({got.area.x0, got.area.y0, got.area.x1, got.area.y1}),
                      std::vector<int>({waiting.x0, waiting.y0, waiting.x1, waiting.y1}));
        }
        // Read: the fill shows exactly where it waited, unless it was taken.
        for (int y = 0; y < s.height(); ++y)
            for (int x = 0; x < s.width(); ++x) {
                const bool in = !c.taken && x >= waiting.x0 && x < waiting.x1 && y >= waiting.y0 && y < waiting.y1;
                ASSERT_EQ(s.readRow(y)[x], in ? 0x00FF00u : 0x000080u) << "at " << x << ", " << y;
            }
        EXPECT_FALSE(s.fillPending());
    }
}

// Where the fill of an erase shows, and where the copy: whichever came
// last, pel for pel, on a window that fills its host.
TEST(EraseCover, TheErasedColourShowsWhereNoCopyReached) {
    Scene s(20, 12, {0, 0, 20, 12}, 1);
    ASSERT_EQ(GpiErase(s.hps), TRUE);
    ASSERT_EQ(Copy(s.hps, s.picture.hps, {0, 0}, {20, 10}, {0, 0}, {kPictureCx, kPictureCy}), GPI_OK);
    TESTPELS pels;
    ASSERT_TRUE(TestReadPsPels(s.hps, &pels));
    ASSERT_EQ(pels.pels.size(), 240u);
    for (LONG y = 0; y < 12; ++y)
        for (LONG x = 0; x < 20; ++x) {
            const ULONG got = pels.pels[static_cast<size_t>(y) * 20 + x];
            const ULONG want = y >= 10 ? vpm::kBackgroundRgb : s.picture.pel(x * kPictureCx / 20, y * kPictureCy / 10);
            ASSERT_EQ(got, want) << "at " << x << ", " << y;
        }
}

// A bitmap erased and then taken out of its space keeps the erase: it
// shows when the bitmap is read, and the bitmap put in its place is left as
// it was.
TEST(EraseCover, AnErasedBitmapKeepsItsEraseWhenAnotherTakesItsPlace) {
    MemoryPicture picture(kPictureCx, kPictureCy), other(kPictureCx, kPictureCy);
    DrawPattern(picture, kPictureCx, kPictureCy, 0x800000);
    DrawPattern(other, kPictureCx, kPictureCy, 0x400000);
    const TESTPELS before = other.pels();
    ASSERT_EQ(GpiErase(picture.hps), TRUE);
    ASSERT_EQ(GpiSetBitmap(other.hps, NULLHANDLE), other.hbm);
    ASSERT_EQ(GpiSetBitmap(picture.hps, other.hbm), picture.hbm);
    EXPECT_EQ(CountPels(picture.pels(), vpm::kBackgroundRgb), static_cast<size_t>(kPictureCx * kPictureCy));
    EXPECT_EQ(other.pels().pels, before.pels);
    EXPECT_EQ(GpiSetBitmap(picture.hps, picture.hbm), other.hbm);
    EXPECT_EQ(GpiSetBitmap(other.hps, other.hbm), NULLHANDLE);
}

// A run's copy over an erased window gives way to the user's thread after
// its first band: that thread must find the erased colour in the rows the
// copy has not reached, not what the window held before the erase, and
// once the copy is made again the window shows the picture whole.
TEST(EraseCover, ACopyThatGivesWayLeavesTheRestErased) {
    constexpr LONG kCx = 48, kCy = 80;
    MemoryPicture picture(kCx, kCy);
    DrawPattern(picture, kCx, kCy, 0x800000);
    WindowSurface window(kCx, kCy);
    POINTL all[2] = {{0, 0}, {kCx, kCy}};
    ASSERT_EQ(GpiBitBlt(window.hps, NULLHANDLE, 2, all, ROP_ZERO, BBO_IGNORE), GPI_OK);
    ASSERT_EQ(GpiErase(window.hps), TRUE);
    vpm::Surface& surface = SurfaceOf(window.hps);

    std::thread user;
    std::vector<uint32_t> seen;  // surface rows from the top
    bool fillWaited = false;
    ASSERT_TRUE(TestOnCopyBand(window.hps, [&] {
        user = std::thread([&] {
            vpm::MarkUserThread(true);
            {
                // One hold: the copy cannot come back in between.
                std::lock_guard lock(surface.mutex());
                fillWaited = surface.fillPending();
                vpm::Surface& s = surface;
                for (int y = 0; y < s.height(); ++y) seen.insert(seen.end(), s.readRow(y), s.readRow(y) + s.width());
            }
            vpm::MarkUserThread(false);
        });
        while (!surface.mutex().userWaiting()) std::this_thread::yield();
    }));
    std::thread run([&] {
        EXPECT_EQ(Copy(window.hps, picture.hps, {0, 0}, {kCx, kCy}, {0, 0}, {kCx, kCy}), GPI_OK);
    });
    run.join();
    ASSERT_TRUE(user.joinable());
    user.join();
    TestOnCopyBand(window.hps, nullptr);

    // The rows the copy left waited for the fill, and the read made it.
    EXPECT_TRUE(fillWaited);
    const TESTPELS want = picture.pels();  // rows from the bottom
    ASSERT_EQ(seen.size(), want.pels.size());
    for (LONG row = 0; row < kCy; ++row) {
        const bool copied = row < static_cast<LONG>(vpm::kStretchBandRows);
        for (LONG x = 0; x < kCx; ++x) {
            const ULONG pictured = want.pels[static_cast<size_t>(kCy - 1 - row) * kCx + x];
            ASSERT_EQ(seen[static_cast<size_t>(row) * kCx + x], copied ? pictured : vpm::kBackgroundRgb)
                << "at " << x << ", row " << row;
        }
    }
    EXPECT_EQ(window.pels().pels, want.pels);
}

}  // namespace
