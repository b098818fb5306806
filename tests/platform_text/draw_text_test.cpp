/*
 * Checks that drawing a text run into a pel surface puts ink where it belongs: in the text's cell,
 * inside the clip, blended at the edges, and nowhere for missing text or a far-off pen. Most tests
 * go through Drawn, which draws once on a fresh white surface and hands back a copy of the pels,
 * so that pictures compare as plain vectors. Each test holds the surface's mutex from before the
 * draw until the pels are read. The last test goes one level lower, drawing glyph runs at two
 * strengths.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "platform/graphics/surface.h"
#include "platform/graphics/text.h"
#include "platform/graphics/text_draw.h"
#include "platform/graphics/text_font.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
// Darker than white in each channel, so blending can only lower a channel from 0xFF towards 0x10,
// 0x20 or 0x30; the blend test relies on that.
constexpr uint32_t kInk = 0x102030;
constexpr int kW = 160;
constexpr int kH = 40;
// Ten pels left of the pen let ink that strays too far show up as a failure instead of being cut
// off at the surface's edge.
constexpr int kX = 10;
constexpr int kBaseline = 25;
// Has descenders, a wide capital and two bytes past printable ASCII, which must not come out as
// question marks.
const char* const kSample = "Duffing \x7F\x9F Wq";

// Appends row by row, so pel (x, y) sits at y * width + x whatever the distance between rows in
// the surface.
std::vector<uint32_t> Pels(vpm::Surface& s) {
    std::vector<uint32_t> out;
    for (int y = 0; y < s.height(); ++y) out.insert(out.end(), s.readRow(y), s.readRow(y) + s.width());
    return out;
}

// The result is copied out before the lock is released, so callers compare it without holding
// anything.
std::vector<uint32_t> Drawn(const char* text, const vpm::PelRect& clip, int x = kX, int baseline = kBaseline,
                            uint32_t rgb = kInk) {
    vpm::Surface s(kW, kH, kWhite);
    std::lock_guard lock(s.mutex());
    vpm::text::DrawText(s, clip, x, baseline, text, static_cast<int>(std::strlen(text)), rgb);
    return Pels(s);
}

const vpm::PelRect kAll{0, 0, kW, kH};

// Half-open on both axes: x1 and y1 lie outside, and a rectangle with x0 >= x1 holds no pel.
bool Inside(const vpm::PelRect& r, int x, int y) { return x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1; }

}  // namespace

TEST(DrawText, InkStaysInTheTextsCell) {
    const std::vector<uint32_t> pels = Drawn(kSample, kAll);
    const vpm::text::FontMetrics& m = vpm::text::SystemFont();
    const int width = vpm::text::TextWidth(kSample, static_cast<int>(std::strlen(kSample)));
    const int slack = 2;  // glyphs may overhang their advances a little
    int inked = 0;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            if (pels[static_cast<size_t>(y * kW + x)] == kWhite) continue;
            ++inked;
            EXPECT_GE(x, kX - slack);
            EXPECT_LT(x, kX + width + slack);
            // The baseline is the first row of the descent: the cell runs from baseline - ascent
            // up to, but not including, baseline + descent.
            EXPECT_GE(y, kBaseline - m.ascent - slack);
            EXPECT_LT(y, kBaseline + m.descent + slack);
        }
    }
    // Without a least amount of ink, a blank picture would pass the loop above.
    EXPECT_GT(inked, 20);
}

TEST(DrawText, FullCoverageIsTheColourAndEdgesBlend) {
    const std::vector<uint32_t> pels = Drawn("HW", kAll);
    bool solid = false, blended = false;
    for (uint32_t p : pels) {
        if (p == kInk) solid = true;
        if (p == kWhite || p == kInk) continue;
        blended = true;
        // Every channel lies between the background and the ink.
        for (int shift = 0; shift <= 16; shift += 8) {
            const uint32_t c = (p >> shift) & 0xFF, ink = (kInk >> shift) & 0xFF;
            // Only the lower bound needs a check: the background is 0xFF in each channel, and the
            // masked value cannot exceed that.
            EXPECT_GE(c, ink);
        }
        EXPECT_EQ(p >> 24, 0u);
    }
    EXPECT_TRUE(solid);
    EXPECT_TRUE(blended);
}

TEST(DrawText, SameTextGivesTheSamePels) {
    EXPECT_EQ(Drawn(kSample, kAll), Drawn(kSample, kAll));
    // The two strings differ just in the bytes 0x7F and 0x9F.
    EXPECT_NE(Drawn(kSample, kAll), Drawn("Duffing ?? Wq", kAll));
}

// Moving the pen moves the picture, pel for pel.
TEST(DrawText, PenPositionTranslatesThePicture) {
    const std::vector<uint32_t> a = Drawn(kSample, kAll, kX, kBaseline);
    const std::vector<uint32_t> b = Drawn(kSample, kAll, kX + 3, kBaseline + 2);
    // The loops stop 2 rows and 3 columns early, so that the shifted index stays on the surface:
    // pel (0, 0) of a is compared with (3, 2) of b.
    for (int y = 0; y + 2 < kH; ++y) {
        for (int x = 0; x + 3 < kW; ++x) {
            ASSERT_EQ(a[static_cast<size_t>(y * kW + x)], b[static_cast<size_t>((y + 2) * kW + x + 3)])
                << x << "," << y;
        }
    }
}

// A run is its characters side by side, each one advance further.
TEST(DrawText, RunIsItsCharactersSideBySide) {
    vpm::Surface s(kW, kH, kWhite);
    std::lock_guard lock(s.mutex());
    int x = kX;
    for (const char* p = kSample; *p != '\0'; ++p) {
        vpm::text::DrawText(s, kAll, x, kBaseline, p, 1, kInk);
        // The cast matters for 0x9F, which is negative where plain char is signed.
        x += vpm::text::CharAdvance(static_cast<unsigned char>(*p));
    }
    // Overlapping anti-aliased edges blend twice when drawn one by one, so
    // compare where the ink is, not its exact shade.
    const std::vector<uint32_t> whole = Drawn(kSample, kAll);
    const std::vector<uint32_t> pieces = Pels(s);
    int differing = 0;
    // Counts the pels that are white in exactly one of the two pictures.
    for (size_t i = 0; i < whole.size(); ++i) differing += (whole[i] == kWhite) != (pieces[i] == kWhite);
    EXPECT_EQ(differing, 0);
}

TEST(DrawText, NothingOutsideTheClip) {
    const std::vector<uint32_t> full = Drawn(kSample, kAll);
    // Whole, partial, one column wide, empty, reversed, and reaching past the surface on either
    // side. The clip from x 12 to 13 may show column 12 alone.
    const vpm::PelRect clips[] = {
        {0, 0, kW, kH},     {20, 0, 60, kH},   {0, 15, kW, 22},    {35, 12, 48, 30},
        {12, 0, 13, kH},    {0, 0, 0, 0},      {60, 30, 20, 10},   {-50, -50, 25, 20},
        {100, 0, 500, 500}, {-1000, 20, kW, 21},
    };
    for (const vpm::PelRect& clip : clips) {
        const std::vector<uint32_t> pels = Drawn(kSample, clip);
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                const size_t i = static_cast<size_t>(y * kW + x);
                // Inside the clip the pel must equal the unclipped picture's, so clipping may
                // neither shift nor reshade glyphs.
                const uint32_t expected = Inside(vpm::Intersect(clip, kAll), x, y) ? full[i] : kWhite;
                ASSERT_EQ(pels[i], expected) << "clip " << clip.x0 << "," << clip.y0 << "," << clip.x1 << ","
                                             << clip.y1 << " pel " << x << "," << y;
            }
        }
    }
}

TEST(DrawText, FarAwayPositionsDrawNothing) {
    const std::vector<uint32_t> blank(static_cast<size_t>(kW * kH), kWhite);
    // The ends of the int range make pen plus offset or advance overflow unless the code guards
    // against it; the nearer positions lie just off the surface.
    const int positions[][2] = {{INT_MIN, kBaseline}, {INT_MAX, kBaseline}, {kX, INT_MIN},
                                {kX, INT_MAX},        {-100000, 0},         {kW, kBaseline},
                                {kX, -100},           {kX, kH + 100}};
    for (const auto& p : positions) EXPECT_EQ(Drawn(kSample, kAll, p[0], p[1]), blank) << p[0] << "," << p[1];
}

TEST(DrawText, NoTextDrawsNothing) {
    vpm::Surface s(kW, kH, kWhite);
    std::lock_guard lock(s.mutex());
    // The null text comes with a length of 5, so the length alone does not mark it as empty.
    vpm::text::DrawText(s, kAll, kX, kBaseline, nullptr, 5, kInk);
    vpm::text::DrawText(s, kAll, kX, kBaseline, "abc", 0, kInk);
    vpm::text::DrawText(s, kAll, kX, kBaseline, "abc", -1, kInk);
    EXPECT_EQ(Pels(s), std::vector<uint32_t>(static_cast<size_t>(kW * kH), kWhite));
}

TEST(DrawText, EmptySurfaceIsHarmless) {
    vpm::Surface s(0, 0, kWhite);
    std::lock_guard lock(s.mutex());
    // The clip is larger than the surface here, so drawing must also limit itself to the surface's
    // own size.
    vpm::text::DrawText(s, kAll, kX, kBaseline, kSample, static_cast<int>(std::strlen(kSample)), kInk);
    EXPECT_EQ(s.width(), 0);
}

TEST(DrawText, HalfStrengthLightensEveryPel) {
    vpm::Surface full(kW, kH, kWhite), half(kW, kH, kWhite);
    const auto* text = reinterpret_cast<const unsigned char*>(kSample);
    const vpm::text::Font& font = vpm::text::ActiveFont();
    std::vector<uint32_t> f;
    {
        // The inner block releases the first surface's lock before the second is taken, so the two
        // are not held together.
        std::lock_guard a(full.mutex());
        // Black on white makes a pel's low byte fall straight with coverage, so that one channel
        // is enough to compare strengths.
        vpm::text::DrawGlyphRun(font, full, kAll, kX, kBaseline, text, std::strlen(kSample), 0x000000,
                                vpm::text::kFullStrength);
        f = Pels(full);
    }
    std::lock_guard b(half.mutex());
    vpm::text::DrawGlyphRun(font, half, kAll, kX, kBaseline, text, std::strlen(kSample), 0x000000,
                            vpm::text::kHalftoneStrength);
    const std::vector<uint32_t> h = Pels(half);
    int inked = 0;
    for (size_t i = 0; i < f.size(); ++i) {
        // The faintest edge pels may vanish at half strength, none appears.
        if (h[i] != kWhite) {
            EXPECT_NE(f[i], kWhite) << i;
        }
        if (f[i] == kWhite) continue;
        ++inked;
        // Strictly lighter: a fully covered pel is 0 at full strength and must stay at 0x7F or
        // above at half.
        EXPECT_GT(h[i] & 0xFF, f[i] & 0xFF) << i;
        EXPECT_GE(h[i] & 0xFF, 0x7Fu) << i;  // at most half-way to black
    }
    EXPECT_GT(inked, 0);
}
