// A present sends only the parts of a window that changed, as a few
// rectangles; what the screen then shows is what a present of the whole
// window would show. The null display keeps the pels each present put
// there, so after every present they are compared with the surface.
#include <chrono>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "platform/drivers/display/null_display.h"
#include "platform/graphics/few_areas.h"
#include "platform/window/host.h"
#include "platform/window/window_table.h"
#include "wm_fixture.h"

namespace {

using vpm::PelRect;
using vpm::Surface;

class PresentAreas : public WmTest, public testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        vpm::display::NullDisplay::SetNextScale(GetParam());
        WmTest::SetUp();
        frame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "", WS_VISIBLE | FS_DLGBORDER, 100, 200, 300, 200, NULLHANDLE,
                                HWND_TOP, 1, nullptr, nullptr);
        ASSERT_NE(frame, 0u);
        Drain();
        vpm::PresentAll();
        ASSERT_EQ(surface().scale(), GetParam());
    }
    void TearDown() override {
        vpm::SetOverlay(frame, nullptr, PelRect{});
        WmTest::TearDown();
        vpm::display::NullDisplay::SetNextScale(1);
    }

    vpm::display::NullDisplay& null() { return *vpm::display::TheNullDisplay(); }
    vpm::HostState& host() { return *vpm::FindWindow(frame)->host; }
    Surface& surface() { return *host().surface; }

    // Fills r (logical) and marks it changed, the way drawing does.
    void change(const PelRect& r, uint32_t rgb) {
        Surface& s = surface();
        std::lock_guard lock(s.mutex());
        vpm::FillRect(s, r, rgb);
        s.markDirty(r);
    }
    void changeElsewhere(const PelRect& r, uint32_t rgb) {
        std::thread([&] { change(r, rgb); }).join();
    }

    // What a present of the whole window gives: the surface's device pels
    // with the overlay over them.
    std::vector<uint32_t> wholePresent() {
        Surface& s = surface();
        std::lock_guard lock(s.mutex());
        std::vector<uint32_t> out;
        for (int y = 0; y < s.height(); ++y) out.insert(out.end(), s.readRow(y), s.readRow(y) + s.width());
        if (overlay) {
            std::lock_guard overlayLock(overlay->mutex());
            const PelRect at = Intersect(s.toDevice(overlayRect), s.bounds());
            for (int y = at.y0; y < at.y1; ++y)
                for (int x = at.x0; x < at.x1; ++x) {
                    const PelRect own = s.toDevice(overlayRect);
                    if (x - own.x0 < overlay->width() && y - own.y0 < overlay->height())
                        out[static_cast<size_t>(y) * s.width() + x] = overlay->readRow(y - own.y0)[x - own.x0];
                }
        }
        return out;
    }
    std::vector<uint32_t> shown(int* width, int* height) { return null().hostPels(host().id, width, height); }
    static long long AreaOf(const std::vector<PelRect>& areas) {
        long long n = 0;
        for (const PelRect& a : areas) n += static_cast<long long>(a.width()) * a.height();
        return n;
    }

    HWND frame = 0;
    std::shared_ptr<Surface> overlay;
    PelRect overlayRect;
};

// Random points, lines, boxes, expose areas, menus and resizes, from the
// user's thread and from another one; after each present the window shows
// pel for pel what a present of all of it would.
TEST_P(PresentAreas, EveryPresentShowsWhatAPresentOfTheWholeWindowWould) {
    std::mt19937 random(7700u + static_cast<unsigned>(GetParam()));
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    int cx = 300, cy = 200;
    for (int step = 0; step < 400; ++step) {
        const uint32_t rgb = 0x00010101u * static_cast<uint32_t>(1 + pick(250));
        const bool elsewhere = pick(2) == 0;
        auto draw = [&](const PelRect& r) { elsewhere ? changeElsewhere(r, rgb) : change(r, rgb); };
        switch (pick(12)) {
        case 0:
        case 1:
        case 2:  // scattered points, as a run sets them
            for (int i = 1 + pick(60); i > 0; --i) {
                const int x = pick(cx + 8) - 4, y = pick(cy + 8) - 4;
                draw(PelRect{x, y, x + 1, y + 1});
            }
            break;
        case 3:
        case 4: {  // a line, slanted or straight
            int x = pick(cx), y = pick(cy);
            const int dx = pick(3) - 1, dy = pick(3) - 1;
            for (int i = pick(150); i > 0; --i, x += dx, y += dy) draw(PelRect{x, y, x + 1, y + 1});
            break;
        }
        case 5:
        case 6: {  // a box, sometimes hanging off
            const int x = pick(cx + 40) - 20, y = pick(cy + 40) - 20;
            draw(PelRect{x, y, x + 1 + pick(cx), y + 1 + pick(cy / 2)});
            break;
        }
        case 7: {  // an area shown again though nothing changed there
            const int x = pick(cx), y = pick(cy);
            vpm::ForcePresent(frame, PelRect{x, y, x + 1 + pick(80), y + 1 + pick(60)});
            break;
        }
        case 8:
            if (overlay) {  // the menu closes
                vpm::SetOverlay(frame, nullptr, PelRect{});
                overlay.reset();
            } else {  // or opens, over the window's pels
                const int w = 20 + pick(80), h = 20 + pick(60);
                overlay = std::make_shared<Surface>(w, h, 0x00C0C0C0u + static_cast<uint32_t>(pick(60)), GetParam());
                {
                    std::lock_guard lock(overlay->mutex());
                    vpm::FillRect(*overlay, PelRect{2, 2, w - 2, h - 2}, rgb);
                }
                const int x = pick(cx), y = pick(cy);
                overlayRect = PelRect{x, y, x + w, y + h};
                vpm::SetOverlay(frame, overlay, overlayRect);
            }
            break;
        case 9:
            if (pick(4) == 0) {  // a new size
                cx = 120 + pick(300);
                cy = 80 + pick(200);
                ASSERT_TRUE(WinSetWindowPos(frame, HWND_TOP, 0, 0, cx, cy, SWP_SIZE));
                Drain();
                RECTL r;
                WinQueryWindowRect(frame, &r);
                cx = r.xRight;
                cy = r.yTop;
            }
            break;
        default:  // two changes far apart
            draw(PelRect{1, 1, 3, 2});
            draw(PelRect{cx - 4, cy - 3, cx - 1, cy - 1});
            break;
        }
        if (pick(3) == 0) continue;  // changes pile up before a present
        vpm::PresentAll();
        int w = 0, h = 0;
        const std::vector<uint32_t> screen = shown(&w, &h);
        ASSERT_EQ(w, surface().width()) << "step " << step;
        ASSERT_EQ(h, surface().height()) << "step " << step;
        ASSERT_TRUE(screen == wholePresent()) << "step " << step;
        EXPECT_LE(null().lastPresentedAreas(host().id).size(), vpm::kMostPresentAreas + 1) << "step " << step;
    }
}

// A few pels changed far apart go as small rectangles, not as the box
// around them; an expose and a new size go whole.
TEST_P(PresentAreas, ScatteredChangesGoAsSmallAreasAndAnExposeOrResizeAsTheWholeWindow) {
    const int k = GetParam();
    const long long window = static_cast<long long>(surface().width()) * surface().height();

    changeElsewhere(PelRect{3, 4, 4, 5}, 0x00FF0000u);
    changeElsewhere(PelRect{250, 150, 251, 151}, 0x0000FF00u);
    vpm::PresentAll();
    std::vector<PelRect> areas = null().lastPresentedAreas(host().id);
    ASSERT_EQ(areas.size(), 2u);
    EXPECT_EQ(areas[0], (PelRect{3 * k, 4 * k, 4 * k, 5 * k}));
    EXPECT_EQ(areas[1], (PelRect{250 * k, 150 * k, 251 * k, 151 * k}));

    std::mt19937 random(99u);
    for (int i = 0; i < 20; ++i) {
        const int x = static_cast<int>(random() % 290), y = static_cast<int>(random() % 190);
        changeElsewhere(PelRect{x, y, x + 1, y + 1}, 0x000000FFu);
    }
    vpm::PresentAll();
    areas = null().lastPresentedAreas(host().id);
    // Points this close are worth joining, but not into the box of them all.
    EXPECT_LE(areas.size(), 20u);
    EXPECT_LT(AreaOf(areas), window / 2);

    vpm::ForcePresent(frame, PelRect{0, 0, 300, 200});
    vpm::PresentAll();
    EXPECT_EQ(null().lastPresentedAreas(host().id), std::vector<PelRect>{surface().bounds()});

    ASSERT_TRUE(WinSetWindowPos(frame, HWND_TOP, 0, 0, 280, 190, SWP_SIZE));
    change(PelRect{5, 5, 6, 6}, 0x00FFFFFFu);
    vpm::PresentAll();
    EXPECT_EQ(surface().width(), 280 * k);
    EXPECT_EQ(null().lastPresentedAreas(host().id), std::vector<PelRect>{surface().bounds()});
    Drain();
}

// A window that went to the screen in parts goes whole once more when its
// changes pause, and then rests: what a compositor lost of the parts is
// shown after all.
TEST_P(PresentAreas, AWindowShownInPartsGoesWholeOnceItsChangesPause) {
    changeElsewhere(PelRect{3, 4, 4, 5}, 0x00FF0000u);
    vpm::PresentAll();
    ASSERT_EQ(null().lastPresentedAreas(host().id).size(), 1u);
    ASSERT_NE(null().lastPresentedAreas(host().id).front(), surface().bounds());

    const auto due = vpm::PresentAll(vpm::Pacing::Paced);
    ASSERT_NE(due, std::chrono::steady_clock::time_point::max()) << "no present again is due";
    EXPECT_LE(due, std::chrono::steady_clock::now() + vpm::kRepairAfterQuiet);
    std::this_thread::sleep_until(due);
    vpm::PresentAll(vpm::Pacing::Paced);
    EXPECT_EQ(null().lastPresentedAreas(host().id), std::vector<PelRect>{surface().bounds()});
    int w = 0, h = 0;
    EXPECT_TRUE(shown(&w, &h) == wholePresent());
    EXPECT_EQ(vpm::PresentAll(vpm::Pacing::Paced), std::chrono::steady_clock::time_point::max())
        << "a window already shown whole is presented again";
}

INSTANTIATE_TEST_SUITE_P(AtScale, PresentAreas, testing::Values(1, 2),
                         [](const testing::TestParamInfo<int>& p) { return "scale_" + std::to_string(p.param); });

}  // namespace
