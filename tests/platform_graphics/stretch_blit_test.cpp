// The whole picture copied into a window that sits anywhere in its host's
// surface, the way COPYPICTURE copies it, checked against nearest sampling
// pel for pel, with the host's pels around the window left alone. The
// window's left edge moves through odd columns, so the rows meet every
// alignment against the picture's rows.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "gpi_fixture.h"
#include "platform/graphics/device.h"
#include "platform/graphics/surface.h"
#include "tests/support/area_context.h"

namespace {

using vpm::PelRect;

constexpr uint32_t kHostPel = 0x00ABCD;

struct WindowCase {
    const char* what;
    LONG cxPicture, cyPicture, cxWindow, cyWindow;
};

void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.what; }

class StretchBlitCases : public testing::TestWithParam<WindowCase> {};

TEST_P(StretchBlitCases, EveryWindowPlaceGetsTheNearestPels) {
    const WindowCase& c = GetParam();
    MemoryPicture picture(c.cxPicture, c.cyPicture);
    ASSERT_TRUE(picture.valid());
    TESTPELS source;
    source.cx = c.cxPicture;
    source.cy = c.cyPicture;
    for (LONG y = 0; y < c.cyPicture; ++y)
        for (LONG x = 0; x < c.cxPicture; ++x) source.pels.push_back(static_cast<ULONG>(x | y << 12));
    ASSERT_TRUE(TestWriteBitmapPels(picture.hbm, source));

    for (const int left : {0, 1, 3, 5, 15, 16, 17}) {
        SCOPED_TRACE(testing::Message() << "window at column " << left);
        const int top = 2, hostCx = left + c.cxWindow + 3, hostCy = top + c.cyWindow + 1;
        auto host = std::make_shared<vpm::Surface>(hostCx, hostCy, kHostPel);
        const vpm::PelRect area{left, top, left + c.cxWindow, top + c.cyWindow};
        const HDC hdc = vpm::RegisterDeviceContext(std::make_shared<AreaContext>(host, area));
        SIZEL page{0, 0};
        const HPS hps = GpiCreatePS(0, hdc, &page, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
        POINTL pts[4] = {{0, 0}, {c.cxWindow, c.cyWindow}, {0, 0}, {c.cxPicture, c.cyPicture}};
        ASSERT_EQ(GpiBitBlt(hps, picture.hps, 4, pts, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
        {
            std::lock_guard lock(host->mutex());
            size_t wrong = 0;
            for (int row = 0; row < hostCy; ++row)
                for (int col = 0; col < hostCx; ++col) {
                    ULONG want = kHostPel;
                    if (col >= area.x0 && col < area.x1 && row >= area.y0 && row < area.y1) {
                        // Device y runs upward from the area's bottom row.
                        const int64_t x = col - area.x0, y = area.y1 - 1 - row;
                        want = source.at(static_cast<LONG>(x * c.cxPicture / c.cxWindow),
                                         static_cast<LONG>(y * c.cyPicture / c.cyWindow));
                    }
                    if (host->row(row)[col] != want && wrong++ < 5)
                        ADD_FAILURE() << "surface pel " << col << "," << row << " is " << host->row(row)[col]
                                      << " not " << want;
                }
            EXPECT_EQ(wrong, 0u);
        }
        GpiDestroyPS(hps);
        vpm::UnregisterDeviceContext(hdc);
    }
}

// A picture of one colour that was never drawn into (new, or filled whole)
// copies as a fill, into a host at scale 1 or 2: onto exactly the pels, and
// with exactly the changed area, that the copy of the same picture written
// out gives, and it stays unwritten meanwhile.
TEST_P(StretchBlitCases, APictureOfOneColourCopiesAsAFillAndStaysUnwritten) {
    const WindowCase& c = GetParam();
    MemoryPicture picture(c.cxPicture, c.cyPicture);
    ASSERT_TRUE(picture.valid());
    POINTL whole[2] = {{0, 0}, {c.cxPicture, c.cyPicture}};
    ASSERT_EQ(GpiBitBlt(picture.hps, NULLHANDLE, 2, whole, ROP_ZERO, BBO_IGNORE), GPI_OK);
    vpm::DeviceContext::Target pictureTarget;
    ASSERT_TRUE(vpm::LookupPsTarget(picture.hps, &pictureTarget));
    vpm::Surface& pictureSurface = *pictureTarget.surface;

    struct Copy {
        std::vector<uint32_t> pels;
        PelRect dirty;
    };
    // The target rectangle reaches past the window on the right and at the
    // top: only the window's own pels may change.
    auto copyInto = [&](int left, int scale) {
        const int top = 2, hostCx = left + c.cxWindow + 3, hostCy = top + c.cyWindow + 1;
        auto host = std::make_shared<vpm::Surface>(hostCx, hostCy, kHostPel, scale);
        vpm::Damage damage;  // as a host window keeps it
        {
            std::lock_guard lock(host->mutex());
            host->attachDamage(&damage);
        }
        const PelRect area{left, top, left + c.cxWindow, top + c.cyWindow};
        const HDC hdc = vpm::RegisterDeviceContext(std::make_shared<AreaContext>(host, area));
        SIZEL page{0, 0};
        const HPS hps = GpiCreatePS(0, hdc, &page, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
        POINTL pts[4] = {{0, 0}, {c.cxWindow + 2, c.cyWindow + 2}, {0, 0}, {c.cxPicture, c.cyPicture}};
        EXPECT_EQ(GpiBitBlt(hps, picture.hps, 4, pts, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
        GpiDestroyPS(hps);
        vpm::UnregisterDeviceContext(hdc);
        Copy out;
        std::lock_guard lock(host->mutex());
        damage.take(&out.dirty);
        host->attachDamage(nullptr);
        for (int row = 0; row < host->height(); ++row)
            out.pels.insert(out.pels.end(), host->row(row), host->row(row) + host->width());
        return out;
    };

    std::vector<Copy> asFills;
    const int lefts[] = {0, 1, 17};
    for (const int scale : {1, 2})
        for (const int left : lefts) {
            asFills.push_back(copyInto(left, scale));
            std::lock_guard lock(pictureSurface.mutex());
            uint32_t rgb = 1;
            EXPECT_TRUE(pictureSurface.uniformColor(&rgb));
            EXPECT_EQ(rgb, 0x000000u);
        }
    {
        std::lock_guard lock(pictureSurface.mutex());
        (void)pictureSurface.row(0);  // written out: the copies below read pels
        uint32_t rgb = 1;
        ASSERT_FALSE(pictureSurface.uniformColor(&rgb));
    }
    size_t i = 0;
    for (const int scale : {1, 2})
        for (const int left : lefts) {
            SCOPED_TRACE(testing::Message() << "window at column " << left << ", scale " << scale);
            const Copy asCopy = copyInto(left, scale);
            const Copy& asFill = asFills[i++];
            EXPECT_FALSE(asCopy.dirty.empty());
            EXPECT_EQ(asFill.dirty.x0, asCopy.dirty.x0);
            EXPECT_EQ(asFill.dirty.y0, asCopy.dirty.y0);
            EXPECT_EQ(asFill.dirty.x1, asCopy.dirty.x1);
            EXPECT_EQ(asFill.dirty.y1, asCopy.dirty.y1);
            ASSERT_EQ(asFill.pels.size(), asCopy.pels.size());
            size_t wrong = 0, black = 0;
            for (size_t k = 0; k < asCopy.pels.size(); ++k) {
                black += asCopy.pels[k] == 0x000000u;
                if (asFill.pels[k] != asCopy.pels[k] && wrong++ < 5)
                    ADD_FAILURE() << "pel " << k << " is " << asFill.pels[k] << " not " << asCopy.pels[k];
            }
            EXPECT_EQ(wrong, 0u);
            EXPECT_EQ(black, static_cast<size_t>(c.cxWindow) * c.cyWindow * scale * scale);
        }
    EXPECT_EQ(CountPels(picture.pels(), 0x000000), static_cast<size_t>(c.cxPicture) * c.cyPicture);
}

INSTANTIATE_TEST_SUITE_P(
    GpiBitBlt, StretchBlitCases,
    testing::Values(WindowCase{"one_to_one", 1920, 24, 1920, 24}, WindowCase{"compress_3_to_2", 1920, 24, 1280, 16},
                    WindowCase{"compress_odd", 1920, 31, 1271, 19}, WindowCase{"stretch_3_to_4", 1920, 24, 2560, 32},
                    WindowCase{"stretch_odd", 97, 13, 1000, 40}, WindowCase{"one_pel_window", 1920, 24, 1, 1},
                    WindowCase{"one_pel_picture", 1, 1, 33, 7}, WindowCase{"narrow", 15, 9, 7, 5}),
    [](const testing::TestParamInfo<WindowCase>& p) { return std::string(p.param.what); });

}  // namespace
