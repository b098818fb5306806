// A copy into a window that already holds the same copy of an older
// picture makes only what changed since. Against a full copy, for random
// sequences of what a session does: pels, lines, erases and fills of two
// pictures; copies of every geometry from either; pels, lines, erases,
// paints, menu rows and resizes of the window; reads; and copies that give
// way part-way to the user's thread, which does one of those meanwhile.
// The window lies inside a larger host at scale 1 and 2, as a client in
// its frame; a twin host gets every copy whole (through a presentation
// space made for that copy alone, which remembers no copy before it), and
// after every copy the two hosts must hold the same pels. A presenter that
// takes the window's damage after each step and copies only what it names
// must always show what the host holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "gpi_fixture.h"
#include "platform/graphics/damage.h"
#include "platform/graphics/device.h"
#include "platform/graphics/surface.h"
#include "surface_of.h"
#include "tests/support/area_context.h"

namespace {

using vpm::PelRect;
using vpm::Surface;

constexpr LONG kPictureCx = 403, kPictureCy = 301;
constexpr int kHostCx = 190, kHostCy = 130;
const PelRect kWindowArea{3, 5, 184, 125};  // in the host: a menu bar's rows above it

std::vector<uint32_t> DevicePels(Surface& s) {
    std::lock_guard lock(s.mutex());
    std::vector<uint32_t> out;
    out.reserve(static_cast<size_t>(s.width()) * static_cast<size_t>(s.height()));
    for (int y = 0; y < s.height(); ++y) out.insert(out.end(), s.readRow(y), s.readRow(y) + s.width());
    return out;
}

// A host with the window's device context on kWindowArea.
struct Host {
    std::shared_ptr<Surface> surface;
    HDC hdc = NULLHANDLE;
    HPS hps = NULLHANDLE;
    Host(int scale, vpm::Damage* damage) : surface(std::make_shared<Surface>(kHostCx, kHostCy, 0x101010, scale)) {
        if (damage != nullptr) {
            std::lock_guard lock(surface->mutex());
            surface->attachDamage(damage);
        }
        hdc = vpm::RegisterDeviceContext(std::make_shared<AreaContext>(surface, kWindowArea));
        SIZEL page{0, 0};
        hps = GpiCreatePS(0, hdc, &page, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
    }
    ~Host() {
        GpiDestroyPS(hps);
        vpm::UnregisterDeviceContext(hdc);
        std::lock_guard lock(surface->mutex());
        surface->attachDamage(nullptr);
    }
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;
};

struct Geometry {
    const char* what;
    POINTL pts[4];
};
const Geometry kGeometries[] = {
    {"whole_compressed", {{0, 0}, {181, 120}, {0, 0}, {kPictureCx, kPictureCy}}},
    {"one_to_one", {{0, 0}, {181, 120}, {0, 0}, {181, 120}}},
    {"one_to_one_shifted", {{0, 0}, {181, 120}, {17, 9}, {198, 129}}},
    {"stretched", {{0, 0}, {181, 120}, {10, 5}, {100, 70}}},
    {"stretched_x_compressed_y", {{0, 0}, {181, 60}, {0, 0}, {90, kPictureCy}}},
    {"odd_part", {{7, 3}, {150, 101}, {0, 0}, {kPictureCx, kPictureCy}}},
    {"strongly_compressed", {{0, 0}, {40, 25}, {0, 0}, {kPictureCx, kPictureCy}}},
    {"hanging_off", {{-20, -10}, {200, 130}, {-5, 0}, {kPictureCx + 9, kPictureCy}}},
};

LONG CopyWith(HPS target, HPS source, const Geometry& g) {
    POINTL pts[4] = {g.pts[0], g.pts[1], g.pts[2], g.pts[3]};
    return GpiBitBlt(target, source, 4, pts, ROP_SRCCOPY, BBO_IGNORE);
}

// The copy into the twin, whole: a space of its own remembers nothing.
void CopyWhole(const Host& twin, HPS source, const Geometry& g) {
    SIZEL page{0, 0};
    const HPS once = GpiCreatePS(0, twin.hdc, &page, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
    EXPECT_EQ(CopyWith(once, source, g), GPI_OK);
    GpiDestroyPS(once);
}

class ChangedCopy : public testing::TestWithParam<int> {};

TEST_P(ChangedCopy, EveryCopyHoldsWhatAWholeCopyGivesAndItsDamageNamesEveryChange) {
    const int scale = GetParam();
    MemoryPicture pictures[2] = {{kPictureCx, kPictureCy}, {kPictureCx, kPictureCy}};
    vpm::Damage damage;
    Host window(scale, &damage), twin(scale, nullptr);
    std::vector<uint32_t> shown = DevicePels(*window.surface);
    int shownWidth = window.surface->width();
    std::mt19937 random(20240611u + static_cast<unsigned>(scale));
    auto pick = [&](size_t n) { return static_cast<int>(random() % n); };
    auto colour = [&] { return static_cast<LONG>(1 + pick(15)); };

    // What the presenter does: take the damage, copy what it names.
    auto present = [&] {
        Surface& s = *window.surface;
        std::lock_guard lock(s.mutex());
        const std::vector<PelRect> named = damage.rectangles();
        PelRect box;
        const bool changed = damage.take(&box);
        if (s.width() != shownWidth || shown.size() != static_cast<size_t>(s.width()) * s.height()) {
            // A new size goes to the screen whole.
            shownWidth = s.width();
            shown.assign(static_cast<size_t>(s.width()) * s.height(), 0);
            for (int y = 0; y < s.height(); ++y)
                std::copy_n(s.readRow(y), s.width(), shown.begin() + static_cast<ptrdiff_t>(y) * s.width());
            return s.bounds().width() * s.bounds().height();
        }
        int area = 0;
        for (const PelRect& r : named) {
            EXPECT_TRUE(changed && box.contains(r));
            area += r.width() * r.height();
            for (int y = r.y0; y < r.y1; ++y)
                std::copy_n(s.readRow(y) + r.x0, r.width(),
                            shown.begin() + static_cast<ptrdiff_t>(y) * s.width() + r.x0);
        }
        return area;
    };

    // Steps on the pictures, which both hosts copy from.
    auto drawIntoPicture = [&](const MemoryPicture& p, int kind) {
        GpiSetColor(p.hps, colour());
        if (kind == 0) {
            // Mostly a few, as a run sets between two copies.
            for (int n = 1 + pick(pick(8) == 0 ? 60 : 6); n > 0; --n) {
                POINTL at{pick(kPictureCx + 4) - 2, pick(kPictureCy + 4) - 2};
                // Often on either side of where tiles meet (every 64
                // columns, every 16 rows from the top).
                if (pick(3) == 0) at.x = 64 * (1 + pick(kPictureCx / 64)) - pick(2);
                if (pick(3) == 0) at.y = kPictureCy - 16 * (1 + pick(kPictureCy / 16)) - 1 + pick(2);
                GpiSetPel(p.hps, &at);
            }
        } else if (kind == 1) {
            POINTL a{pick(kPictureCx), pick(kPictureCy)}, b{pick(kPictureCx), pick(kPictureCy)};
            GpiMove(p.hps, &a);
            GpiLine(p.hps, &b);
        } else if (kind == 2) {
            GpiErase(p.hps);
        } else {
            // Part of it filled; often its bottom rows across the whole width.
            const LONG y1 = 1 + pick(kPictureCy);
            POINTL r[2] = {{0, 0}, {kPictureCx, y1}};
            if (pick(2) == 0) {
                r[0] = POINTL{pick(kPictureCx), pick(static_cast<size_t>(y1))};
                r[1].x = 1 + r[0].x + pick(60);
            }
            GpiBitBlt(p.hps, NULLHANDLE, 2, r, pick(2) == 0 ? ROP_ZERO : ROP_ONE, BBO_IGNORE);
        }
    };
    // Steps on the window; the twin does the same.
    auto drawIntoWindow = [&](int kind, const Host& h, LONG rgb, POINTL a, POINTL b) {
        if (kind == 0) {
            GpiSetColor(h.hps, rgb);
            GpiSetPel(h.hps, &a);
        } else if (kind == 1) {
            GpiSetColor(h.hps, rgb);
            GpiMove(h.hps, &a);
            GpiLine(h.hps, &b);
        } else if (kind == 2) {
            GpiErase(h.hps);
        } else if (kind == 3) {
            // The menu bar's rows, outside the window.
            Surface& s = *h.surface;
            std::lock_guard lock(s.mutex());
            const PelRect bar{0, 0, s.logicalWidth(), kWindowArea.y0};
            vpm::FillRect(s, bar, static_cast<uint32_t>(rgb) * 0x010101u);
            s.markDirty(bar);
        } else {
            Surface& s = *h.surface;
            std::lock_guard lock(s.mutex());
            const bool small = s.logicalWidth() == kHostCx;
            s.resize(small ? 150 : kHostCx, small ? 100 : kHostCy, 0x101010);
            s.markDirtyDevice(s.bounds());
        }
    };
    auto windowStep = [&](int kind) {
        const LONG rgb = colour();
        const POINTL a{pick(200) - 10, pick(140) - 10}, b{pick(200) - 10, pick(140) - 10};
        drawIntoWindow(kind, window, rgb, a, b);
        drawIntoWindow(kind, twin, rgb, a, b);
    };

    int copies = 0, copiesOfSomeRows = 0, gaveWay = 0;
    for (int step = 0; step < 1500; ++step) {
        const int what = pick(100);
        const MemoryPicture& picture = pictures[pick(6) == 0 ? 1 : 0];
        const Geometry& g = kGeometries[pick(6) == 0 ? pick(std::size(kGeometries)) : 0];
        SCOPED_TRACE(testing::Message() << "step " << step << ", " << what << ", " << g.what);
        if (what < 30) {
            drawIntoPicture(picture, 0);
        } else if (what < 34) {
            drawIntoPicture(picture, 1);
        } else if (what < 36) {
            drawIntoPicture(picture, 2);
        } else if (what < 39) {
            drawIntoPicture(picture, 3);
        } else if (what < 41) {
            // One picture copied into the other, which then has a copy's
            // pieces as its changes.
            CopyWith(pictures[0].hps, pictures[1].hps, kGeometries[pick(std::size(kGeometries))]);
        } else if (what < 51) {
            windowStep(what < 45 ? 0 : what < 47 ? 1 : what < 49 ? 2 : what < 50 ? 3 : 4);
        } else if (what < 53) {
            (void)DevicePels(*window.surface);  // a read changes nothing
        } else if (what < 56) {
            // A paint: the window erased, the picture copied over it.
            GpiErase(window.hps);
            GpiErase(twin.hps);
            ASSERT_EQ(CopyWith(window.hps, picture.hps, g), GPI_OK);
            CopyWhole(twin, picture.hps, g);
        } else if (what < 92) {
            present();  // so that what the copy marks is all there is
            ASSERT_EQ(CopyWith(window.hps, picture.hps, g), GPI_OK);
            CopyWhole(twin, picture.hps, g);
            ++copies;
            const int area = present();
            if (area > 0 && area < kWindowArea.width() * kWindowArea.height() * scale * scale / 2) ++copiesOfSomeRows;
        } else {
            // A copy that gives way after its first band to the user's
            // thread, which meanwhile does one of these; the copy comes
            // back after it.
            const int user = pick(5);
            const Geometry& other = kGeometries[pick(std::size(kGeometries))];
            const LONG rgb = colour();
            const POINTL a{pick(181), pick(120)};
            std::thread userThread;
            bool userWent = false;
            Surface& pictureSurface = SurfaceOf(picture.hps);
            ASSERT_TRUE(TestOnCopyBand(window.hps, [&] {
                userWent = true;
                userThread = std::thread([&] {
                    vpm::MarkUserThread(true);
                    if (user == 0) CopyWith(window.hps, picture.hps, g);
                    if (user == 1) CopyWith(window.hps, picture.hps, other);
                    if (user == 2) drawIntoWindow(0, window, rgb, a, a);
                    if (user == 3) {
                        POINTL at = a;
                        GpiSetColor(picture.hps, rgb);
                        GpiSetPel(picture.hps, &at);
                    }
                    if (user == 4) (void)DevicePels(*window.surface);
                    vpm::MarkUserThread(false);
                });
                while (!window.surface->mutex().userWaiting() && !pictureSurface.mutex().userWaiting())
                    std::this_thread::yield();
            }));
            ASSERT_EQ(CopyWith(window.hps, picture.hps, g), GPI_OK);
            TestOnCopyBand(window.hps, nullptr);
            if (userThread.joinable()) userThread.join();
            if (userWent) {
                ++gaveWay;
                if (user == 0) CopyWhole(twin, picture.hps, g);
                if (user == 1) CopyWhole(twin, picture.hps, other);
                if (user == 2) drawIntoWindow(0, twin, rgb, a, a);
            }
            CopyWhole(twin, picture.hps, g);
            present();
        }
        if (what >= 53) {
            const std::vector<uint32_t> got = DevicePels(*window.surface), want = DevicePels(*twin.surface);
            ASSERT_EQ(got.size(), want.size());
            size_t wrong = 0;
            for (size_t i = 0; i < got.size(); ++i)
                if (got[i] != want[i] && wrong++ < 3)
                    ADD_FAILURE() << "device pel " << i % window.surface->width() << ", "
                                  << i / window.surface->width() << " is " << std::hex << got[i] << " not "
                                  << want[i];
            ASSERT_EQ(wrong, 0u);
            present();
            ASSERT_TRUE(shown == got) << "the damage missed a change";
        }
    }
    // The sequence made copies of only some rows, and copies that gave way.
    EXPECT_GT(copiesOfSomeRows, copies / 10) << copies << " copies";
    EXPECT_GT(gaveWay, 5);
}

// After a whole copy, a few pels of the picture change, in tiles far apart
// and on the rows and columns where tiles meet: set one by one (the copy
// then redoes the target pels that show them) or filled as rectangles of
// one pel (it redoes the pieces over their tiles). Either way it redoes
// only target rows that take their source rows from those pels' bands (16
// rows from the top), its damage names just what it redid, and it covers
// every target pel that shows a changed pel.
TEST_P(ChangedCopy, ACopyAfterAFewPelsNamesOnlyTheRowsOfTheirBands) {
    const int scale = GetParam();
    struct Case {
        const char* what;
        Geometry g;
    };
    const Case cases[] = {
        {"compressed", {"", {{0, 0}, {181, 120}, {0, 0}, {kPictureCx, kPictureCy}}}},
        {"one_to_one", {"", {{0, 0}, {181, 120}, {40, 181}, {221, 301}}}},
        {"stretched", {"", {{0, 0}, {181, 120}, {55, 245}, {145, 295}}}},
    };
    // Picture pels, x to the right and surface rows from the top; inside
    // the source rectangle of every case.
    const POINTL changed[] = {{127, 15}, {128, 16}, {63, 31}, {100, 47}, {64, 48}};
    size_t shown = 0;
    for (const bool filled : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << (filled ? ", filled" : ", set"));
            const uint32_t changedRgb = filled ? 0xFFFFFF : 0xFF0000;
            MemoryPicture picture(kPictureCx, kPictureCy);
            TESTPELS pattern;
            pattern.cx = kPictureCx;
            pattern.cy = kPictureCy;
            for (LONG y = 0; y < kPictureCy; ++y)
                for (LONG x = 0; x < kPictureCx; ++x) pattern.pels.push_back(static_cast<ULONG>(x | y << 12));
            ASSERT_TRUE(TestWriteBitmapPels(picture.hbm, pattern));
            vpm::Damage damage;
            Host window(scale, &damage);
            ASSERT_EQ(CopyWith(window.hps, picture.hps, c.g), GPI_OK);
            {
                std::lock_guard lock(window.surface->mutex());
                ASSERT_TRUE(damage.take(nullptr));
            }
            const std::vector<uint32_t> before = DevicePels(*window.surface);

            GpiSetColor(picture.hps, CLR_RED);
            std::vector<int> bands;  // of the source rows that changed
            for (const POINTL& p : changed) {
                POINTL at[2] = {{p.x, kPictureCy - 1 - p.y}, {p.x + 1, kPictureCy - p.y}};
                if (filled)
                    ASSERT_EQ(GpiBitBlt(picture.hps, NULLHANDLE, 2, at, ROP_ONE, BBO_IGNORE), GPI_OK);
                else
                    ASSERT_EQ(GpiSetPel(picture.hps, at), GPI_OK);
                bands.push_back(p.y / 16);
            }
            ASSERT_EQ(CopyWith(window.hps, picture.hps, c.g), GPI_OK);
            std::vector<PelRect> named;
            {
                std::lock_guard lock(window.surface->mutex());
                named = damage.rectangles();
            }
            const std::vector<uint32_t> after = DevicePels(*window.surface);

            // The source row of a device row of the host: nearest sampling of
            // the case's rectangles, device y upward from the window's bottom.
            const POINTL* q = c.g.pts;
            auto sourceRow = [&](int deviceRow) {
                const int64_t y = kWindowArea.y1 - 1 - deviceRow / scale;
                if (y < q[0].y || y >= q[1].y) return int64_t{-1};
                const int64_t up = q[2].y + (y - q[0].y) * (q[3].y - q[2].y) / (q[1].y - q[0].y);
                return int64_t{kPictureCy} - 1 - up;
            };
            auto sourceColumn = [&](int deviceColumn) {
                const int64_t x = deviceColumn / scale - kWindowArea.x0;
                if (x < q[0].x || x >= q[1].x) return int64_t{-1};
                return q[2].x + (x - q[0].x) * (q[3].x - q[2].x) / (q[1].x - q[0].x);
            };
            const int width = window.surface->width();
            auto isNamed = [&](int x, int y) {
                for (const PelRect& r : named)
                    if (x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1) return true;
                return false;
            };
            ASSERT_FALSE(named.empty());
            int namedRows = 0;
            for (const PelRect& r : named) {
                namedRows += r.height();
                for (int y = r.y0; y < r.y1; ++y) {
                    const int64_t from = sourceRow(y);
                    ASSERT_GE(from, 0) << "row " << y << " lies outside the copy";
                    EXPECT_NE(std::find(bands.begin(), bands.end(), static_cast<int>(from / 16)), bands.end())
                        << "row " << y << " takes source row " << from << ", in a band that did not change";
                }
            }
            // Every target pel that shows a changed pel is named, and is new.
            for (int y = 0; y < window.surface->height(); ++y)
                for (int x = 0; x < width; ++x) {
                    const size_t i = static_cast<size_t>(y) * width + x;
                    bool showsChange = false;
                    for (const POINTL& p : changed) showsChange |= sourceRow(y) == p.y && sourceColumn(x) == p.x;
                    if (showsChange) {
                        ++shown;
                        EXPECT_EQ(after[i], changedRgb) << x << ", " << y;
                        EXPECT_TRUE(isNamed(x, y)) << x << ", " << y;
                    } else if (!isNamed(x, y)) {
                        ASSERT_EQ(after[i], before[i]) << "an unnamed pel changed at " << x << ", " << y;
                    }
                }
            // Four bands changed: each gives the target rows of at most 16
            // source rows.
            const double rowsPerSourceRow =
                static_cast<double>(q[1].y - q[0].y) / static_cast<double>(q[3].y - q[2].y) * scale;
            EXPECT_LE(namedRows, static_cast<int>(4 * (16 * rowsPerSourceRow + scale)));
        }
    }
    EXPECT_GT(shown, 0u);
}

INSTANTIATE_TEST_SUITE_P(AtScale, ChangedCopy, testing::Values(1, 2),
                         [](const testing::TestParamInfo<int>& p) { return "scale_" + std::to_string(p.param); });

}  // namespace
