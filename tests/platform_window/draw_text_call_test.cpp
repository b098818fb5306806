/*
 * Checks WinDrawText pel by pel against pictures made with the text renderer itself. Draw calls it
 * on the fixture's presentation space and returns the count of characters used; Reference draws
 * the expected pieces on a fresh white surface, and the tests compare that with SurfacePels. Other
 * tests scan the pels for ink outside the rectangle, for colours, or for ink missing from the area
 * TakeDirty reports. Rectangles are in device coordinates with y going up while surface rows go
 * down, so Reference and InSurfaceRect both flip at kArea.y1. Tests that compare two drawings call
 * Clear between them, or old ink would count as new.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "platform/gpi.h"
#include "platform/graphics/default_colors.h"
#include "platform/graphics/surface.h"
#include "platform/graphics/text.h"
#include "platform/graphics/text_font.h"
#include "platform/testapi/graphics.h"
#include "platform/win.h"
#include "text_device.h"

namespace {

// 43 characters: 24 up to and including the plus sign, 8 blanks, then 11 more. A line break in the
// blanks leaves them out of the picture but still counts them as used, so the second line starts
// at index 24 + 8 = 32.
const std::string kDuffing = std::string("\x7Fy/\x7Ft  = -(ax^3+cx+bx) +") + "        " + "\x9F cos theta";
constexpr size_t kDuffingFirstLine = 24;  // up to the "+" before the blanks

class WinDrawTextTest : public TextDevice {
protected:
    // Takes the rectangle by value, so what WinDrawText writes back under DT_QUERYEXTENT is lost
    // here; a test that needs it calls WinDrawText with its own RECTL. The length passed is
    // text.size(), so the -1 form needs a direct call too.
    LONG Draw(const std::string& text, RECTL r, USHORT flags, LONG fore = CLR_NEUTRAL, LONG back = CLR_PALEGRAY) {
        return WinDrawText(hps_, static_cast<LONG>(text.size()), const_cast<PCH>(text.c_str()), &r, fore, back,
                           flags);
    }

    // What the text looks like drawn with its pen at device x and its cell's
    // top at device yTop, clipped to the device rectangle clipRect.
    struct Piece {
        std::string text;
        int64_t x;
        int64_t top;
    };
    // Returns the whole surface, not just the rectangle, so an equality check also catches stray
    // ink elsewhere. The surface's mutex is held from the first draw until the last row is copied.
    std::vector<uint32_t> Reference(const std::vector<Piece>& pieces, const RECTL& clipRect,
                                    uint32_t rgb = 0x000000) const {
        vpm::Surface s(kSurfaceW, kSurfaceH, kWhite);
        std::lock_guard lock(s.mutex());
        // The larger device y gives the smaller row: with yBottom 8 and yTop 52 the clip runs from
        // row kArea.y1 - 52 up to, but not including, kArea.y1 - 8. Intersecting with kArea cuts
        // off the part of a rectangle that hangs over the device's edge.
        const vpm::PelRect clip = vpm::Intersect(
            vpm::PelRect{kArea.x0 + clipRect.xLeft, kArea.y1 - clipRect.yTop, kArea.x0 + clipRect.xRight,
                         kArea.y1 - clipRect.yBottom},
            kArea);
        for (const Piece& p : pieces) {
            // A Piece gives the top of the cell but DrawText takes the baseline, which lies one
            // ascent lower; rows grow downwards, so the ascent is added.
            const int baseline = static_cast<int>(kArea.y1 - p.top) + vpm::text::SystemFont().ascent;
            vpm::text::DrawText(s, clip, static_cast<int>(kArea.x0 + p.x), baseline, p.text.data(),
                                static_cast<int>(p.text.size()), rgb);
        }
        std::vector<uint32_t> out;
        // Rows are joined without gaps from the top down, which is the layout Index relies on.
        for (int y = 0; y < s.height(); ++y) out.insert(out.end(), s.row(y), s.row(y) + s.width());
        return out;
    }

    static int Width(const std::string& t) { return vpm::text::TextWidth(t.data(), static_cast<int>(t.size())); }
    static int LineHeight() { return vpm::text::SystemFont().lineHeight; }
    // Halves and rounds down for negative values too, where plain division would round towards
    // zero: -3 gives -2, not -1. The argument is negative when the text is wider or taller than
    // its rectangle.
    static int64_t Floor2(int64_t v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }

    size_t Index(int sx, int sy) const { return static_cast<size_t>(sy * kSurfaceW + sx); }
    // Turns the surface position back into device coordinates, row kArea.y1 - 1 being device y 0.
    // The left and bottom edges belong to the rectangle, the right and top ones do not, so an
    // empty or inverted rectangle holds no pel.
    bool InSurfaceRect(const RECTL& r, int sx, int sy) const {
        const int x = sx - kArea.x0, y = kArea.y1 - 1 - sy;
        return sx >= kArea.x0 && sx < kArea.x1 && sy >= kArea.y0 && sy < kArea.y1 && x >= r.xLeft &&
               x < r.xRight && y >= r.yBottom && y < r.yTop;
    }
};

}  // namespace

// Alignment in the rectangle: the text lands where the flags put its pen,
// pel for pel as the system font draws it.
TEST_F(WinDrawTextTest, AlignsTheLineInTheRectangle) {
    const std::string text = "Henon Attractor";
    const RECTL r{20, 8, 200, 52};
    const int64_t w = Width(text), cx = r.xRight - r.xLeft, cy = r.yTop - r.yBottom;
    struct Case {
        USHORT flags;
        int64_t x;
        int64_t top;
    };
    const Case cases[] = {
        {DT_LEFT | DT_TOP, r.xLeft, r.yTop},
        {DT_CENTER, r.xLeft + Floor2(cx - w), r.yTop},
        {DT_RIGHT, r.xRight - w, r.yTop},
        {DT_VCENTER, r.xLeft, r.yTop - Floor2(cy - LineHeight())},
        {DT_BOTTOM, r.xLeft, r.yBottom + LineHeight()},
        {DT_CENTER | DT_VCENTER, r.xLeft + Floor2(cx - w), r.yTop - Floor2(cy - LineHeight())},
        {DT_RIGHT | DT_BOTTOM, r.xRight - w, r.yBottom + LineHeight()},
    };
    for (const Case& c : cases) {
        Clear();
        EXPECT_EQ(Draw(text, r, c.flags), static_cast<LONG>(text.size()));
        EXPECT_EQ(SurfacePels(), Reference({{text, c.x, c.top}}, r)) << std::hex << c.flags;
    }
}

TEST_F(WinDrawTextTest, InkOnlyInsideTheRectangleAndTheDevice) {
    // Accented capitals and descenders reach furthest out of the cell.
    const std::string text = "\x90\xB7\xD2\x8F Duffing Oscillator x -> y + 1 - ax^2 \x98\xEC";
    // In turn: well inside, over the left edge, below the bottom edge, one pel wide, and inverted.
    // The inverted one contains no pel, so there a single changed pel fails the test.
    const RECTL rects[] = {{30, 20, 90, 34}, {-15, 50, 60, 70}, {200, -5, 300, 8}, {40, 30, 41, 60}, {50, 50, 20, 20}};
    const USHORT flagSets[] = {DT_LEFT, DT_CENTER | DT_VCENTER, DT_RIGHT | DT_BOTTOM | DT_WORDBREAK,
                               DT_ERASERECT | DT_CENTER};
    for (const RECTL& r : rects) {
        for (USHORT flags : flagSets) {
            Clear();
            Draw(text, r, flags);
            const std::vector<uint32_t> pels = SurfacePels();
            const vpm::PelRect dirty = TakeDirty();
            for (int sy = 0; sy < kSurfaceH; ++sy) {
                for (int sx = 0; sx < kSurfaceW; ++sx) {
                    if (pels[Index(sx, sy)] == kWhite) continue;
                    ASSERT_TRUE(InSurfaceRect(r, sx, sy)) << sx << "," << sy << " flags " << std::hex << flags;
                    // The reported area must cover the changed pels but may be larger.
                    ASSERT_TRUE(sx >= dirty.x0 && sx < dirty.x1 && sy >= dirty.y0 && sy < dirty.y1);
                }
            }
        }
    }
}

// Reference uses the same text renderer, so a font that drew nothing would still pass the equality
// tests. This one asks for real ink and a reported change.
TEST_F(WinDrawTextTest, SomethingIsDrawnAndMarkedChanged) {
    const RECTL r{10, 10, 200, 40};
    Draw("Ok", r, DT_CENTER | DT_VCENTER);
    const std::vector<uint32_t> pels = SurfacePels();
    int inked = 0;
    for (uint32_t p : pels) inked += p != kWhite;
    EXPECT_GT(inked, 10);
    EXPECT_FALSE(TakeDirty().empty());
}

TEST_F(WinDrawTextTest, SameCallSamePels) {
    const RECTL r{5, 5, 230, 60};
    Draw(kDuffing, r, DT_WORDBREAK | DT_CENTER);
    const std::vector<uint32_t> first = SurfacePels();
    Clear();
    Draw(kDuffing, r, DT_WORDBREAK | DT_CENTER);
    EXPECT_EQ(SurfacePels(), first);
}

// The Duffing field is 104 x 17 dialog units: the hooked f opens its second line.
TEST_F(WinDrawTextTest, WordBreakPutsTheRestOnTheNextLine) {
    const vpm::text::FontMetrics& m = vpm::text::SystemFont();
    // A horizontal dialog unit is a quarter of the average character width, a vertical one an
    // eighth of the line height. That makes the field 26 average characters wide and 2 1/8 lines
    // high: a line height of 16 would give 34 pels, room for two lines. Multiplying before
    // dividing keeps the fraction.
    const LONG cx = 104 * m.avgCharWidth / 4, cy = 17 * m.lineHeight / 8;
    const RECTL r{6, 60 - cy, 6 + cx, 60};
    // The count covers the whole text, with the 8 blanks that are swallowed at the break.
    EXPECT_EQ(Draw(kDuffing, r, DT_WORDBREAK), static_cast<LONG>(kDuffing.size()));
    EXPECT_EQ(SurfacePels(),
              Reference({{kDuffing.substr(0, kDuffingFirstLine), r.xLeft, r.yTop},
                         {kDuffing.substr(kDuffingFirstLine + 8), r.xLeft, r.yTop - m.lineHeight}},
                        r));
}

TEST_F(WinDrawTextTest, WithoutWordBreakOneClippedLine) {
    const vpm::text::FontMetrics& m = vpm::text::SystemFont();
    const LONG cx = 104 * m.avgCharWidth / 4, cy = 17 * m.lineHeight / 8;
    const RECTL r{6, 60 - cy, 6 + cx, 60};
    // The field is the same as in the wrapping test. The count is still the full length although
    // the right end of the line is clipped away.
    EXPECT_EQ(Draw(kDuffing, r, DT_LEFT), static_cast<LONG>(kDuffing.size()));
    EXPECT_EQ(SurfacePels(), Reference({{kDuffing, r.xLeft, r.yTop}}, r));
}

TEST_F(WinDrawTextTest, WordBreakWithoutRoomClipsTheRest) {
    const vpm::text::FontMetrics& m = vpm::text::SystemFont();
    const LONG cx = 104 * m.avgCharWidth / 4;
    // Exactly one line high, so the second line has no room.
    const RECTL r{6, 60 - m.lineHeight, 6 + cx, 60};
    // 24 characters drawn plus the 8 blanks passed over at the break gives 32; the text after them
    // is neither drawn nor counted.
    EXPECT_EQ(Draw(kDuffing, r, DT_WORDBREAK), static_cast<LONG>(kDuffingFirstLine + 8));
    EXPECT_EQ(SurfacePels(), Reference({{kDuffing.substr(0, kDuffingFirstLine), r.xLeft, r.yTop}}, r));
}

TEST_F(WinDrawTextTest, MnemonicHidesTheTildeAndUnderlines) {
    const vpm::text::Font& font = vpm::text::ActiveFont();
    const RECTL r{10, 10, 200, 50};
    // The tilde is not drawn but is counted, so the result is 6 for five visible letters.
    EXPECT_EQ(Draw("~Types", r, DT_MNEMONIC), 6);
    const std::vector<uint32_t> pels = SurfacePels();
    const std::vector<uint32_t> plain = Reference({{"Types", r.xLeft, r.yTop}}, r);
    const int baseline = kArea.y1 - r.yTop + font.metrics.ascent;
    const int x0 = kArea.x0 + r.xLeft, x1 = x0 + vpm::text::CharAdvance('T');
    int underlined = 0;
    for (int sy = 0; sy < kSurfaceH; ++sy) {
        for (int sx = 0; sx < kSurfaceW; ++sx) {
            // The line starts at the letter's pen position and is as wide as the T's advance,
            // underlineThickness rows high. Inside this box the pels must be black; outside it the
            // picture must equal the plain word.
            const bool line = sy >= baseline + font.underlineOffset &&
                              sy < baseline + font.underlineOffset + font.underlineThickness && sx >= x0 && sx < x1;
            if (line) {
                ASSERT_EQ(pels[Index(sx, sy)], 0x000000u) << sx << "," << sy;
                underlined += plain[Index(sx, sy)] != 0x000000u;
            } else {
                ASSERT_EQ(pels[Index(sx, sy)], plain[Index(sx, sy)]) << sx << "," << sy;
            }
        }
    }
    EXPECT_GT(underlined, 0);  // the line is new ink, not the letter's
    EXPECT_GE(font.underlineOffset, 0);
    // Together with the check before it, this keeps the line between the baseline and the bottom
    // of the cell, so it cannot run into the line below.
    EXPECT_LE(font.underlineOffset + font.underlineThickness, font.metrics.descent);
}

TEST_F(WinDrawTextTest, WithoutMnemonicTheTildeIsText) {
    const RECTL r{10, 10, 200, 50};
    EXPECT_EQ(Draw("~Types", r, DT_LEFT), 6);
    EXPECT_EQ(SurfacePels(), Reference({{"~Types", r.xLeft, r.yTop}}, r));
    // Shows that the tilde makes a visible difference, without which the equality above would
    // prove little.
    EXPECT_NE(SurfacePels(), Reference({{"Types", r.xLeft, r.yTop}}, r));
}

TEST_F(WinDrawTextTest, EraseRectFillsWithTheBackColourFirst) {
    const RECTL r{20, 15, 120, 45};
    const uint32_t gray = vpm::DefaultColorRgb(CLR_PALEGRAY);
    Draw("Cancel", r, DT_ERASERECT | DT_CENTER | DT_VCENTER, CLR_NEUTRAL, CLR_PALEGRAY);
    const std::vector<uint32_t> pels = SurfacePels();
    int background = 0;
    for (int sy = 0; sy < kSurfaceH; ++sy) {
        for (int sx = 0; sx < kSurfaceW; ++sx) {
            const uint32_t p = pels[Index(sx, sy)];
            if (!InSurfaceRect(r, sx, sy)) {
                ASSERT_EQ(p, kWhite);
                continue;
            }
            ASSERT_NE(p, kWhite) << sx << "," << sy;  // every pel erased, then maybe inked
            background += p == gray;
        }
    }
    // The rectangle has 100 x 30 = 3000 pels, and more than 1500 must keep the plain back colour.
    // This catches a fill that is not white but has the wrong colour.
    EXPECT_GT(background, (r.xRight - r.xLeft) * (r.yTop - r.yBottom) / 2);
}

TEST_F(WinDrawTextTest, WithoutEraseRectTheBackColourIsUnused) {
    const RECTL r{20, 15, 120, 45};
    // Red is neither the text colour nor the surface's white, so any use of the back colour would
    // show.
    Draw("Cancel", r, DT_CENTER, CLR_NEUTRAL, CLR_RED);
    for (uint32_t p : SurfacePels()) EXPECT_NE(p, vpm::DefaultColorRgb(CLR_RED));
}

TEST_F(WinDrawTextTest, DefaultColoursAreNeutralOnBackground) {
    const RECTL r{20, 15, 120, 45};
    Draw("Cancel", r, DT_ERASERECT, CLR_NEUTRAL, CLR_BACKGROUND);
    const std::vector<uint32_t> expected = SurfacePels();
    Clear();
    // DT_ERASERECT is set so that both colours reach the surface; without it only the text colour
    // would be compared.
    Draw("Cancel", r, DT_ERASERECT, CLR_DEFAULT, CLR_DEFAULT);
    EXPECT_EQ(SurfacePels(), expected);
}

TEST_F(WinDrawTextTest, HalftoneGreysTheText) {
    const RECTL r{20, 15, 200, 45};
    Draw("Cancel \x9F", r, DT_LEFT);
    const std::vector<uint32_t> normal = SurfacePels();
    Clear();
    Draw("Cancel \x9F", r, DT_LEFT | DT_HALFTONE);
    const std::vector<uint32_t> grey = SurfacePels();
    int inked = 0;
    for (size_t i = 0; i < grey.size(); ++i) {
        // Pels left white by the halftone drawing are skipped, so faint edges may vanish. The pels
        // that remain must lie on normal ink and be lighter, so a pattern that dropped every
        // second pel and left the others black would fail.
        if (grey[i] == kWhite) continue;
        ++inked;
        EXPECT_NE(normal[i], kWhite);
        EXPECT_GT(grey[i] & 0xFF, normal[i] & 0xFF);  // lighter than the normal text
        EXPECT_GE(grey[i] & 0xFF, 0x7Fu);
    }
    EXPECT_GT(inked, 10);
}

TEST_F(WinDrawTextTest, HalftoneDoesNotGreyTheErasedBackground) {
    const RECTL r{20, 15, 200, 45};
    Draw("Cancel", r, DT_LEFT | DT_HALFTONE | DT_ERASERECT, CLR_NEUTRAL, CLR_PALEGRAY);
    // Pel (199, 15) is the last one inside at the lower right, far from the text at the upper
    // left, so it shows the bare background.
    EXPECT_EQ(DevicePel(r.xRight - 1, r.yBottom), vpm::DefaultColorRgb(CLR_PALEGRAY));
}

TEST_F(WinDrawTextTest, QueryExtentMeasuresWithoutDrawing) {
    const std::string text = "Henon Attractor";
    RECTL r{20, 8, 200, 52};
    const LONG cx = r.xRight - r.xLeft, cy = r.yTop - r.yBottom;
    // DT_ERASERECT is added on purpose: a query must leave even the background alone.
    EXPECT_EQ(Draw(text, r, DT_QUERYEXTENT | DT_ERASERECT), static_cast<LONG>(text.size()));
    EXPECT_EQ(SurfacePels(), std::vector<uint32_t>(static_cast<size_t>(kSurfaceW * kSurfaceH), kWhite));
    EXPECT_TRUE(TakeDirty().empty());

    // The result comes back in the rectangle, which shrinks to the text's box at its aligned
    // place. A width of 100 would give xLeft 20 + (180 - 100) / 2 = 60.
    RECTL q = r;
    WinDrawText(hps_, -1, const_cast<PCH>(text.c_str()), &q, CLR_NEUTRAL, CLR_BACKGROUND,
                DT_QUERYEXTENT | DT_CENTER | DT_VCENTER);
    EXPECT_EQ(q.xRight - q.xLeft, Width(text));
    EXPECT_EQ(q.yTop - q.yBottom, LineHeight());
    EXPECT_EQ(q.xLeft, r.xLeft + Floor2(cx - Width(text)));
    EXPECT_EQ(q.yTop, r.yTop - Floor2(cy - LineHeight()));

    // Wrapped: the lines' height and the widest line.
    const vpm::text::FontMetrics& m = vpm::text::SystemFont();
    // Measuring works without a presentation space, while drawing with NULLHANDLE returns 0. The
    // top stays at 40 and the bottom is set two line heights below it, whatever the given yBottom
    // was. The width is that of the first line without the blanks at its end.
    RECTL w{0, 0, 104 * m.avgCharWidth / 4, 40};
    WinDrawText(NULLHANDLE, static_cast<LONG>(kDuffing.size()), const_cast<PCH>(kDuffing.c_str()), &w, 0, 0,
                DT_QUERYEXTENT | DT_WORDBREAK);
    EXPECT_EQ(w.yTop, 40);
    EXPECT_EQ(w.yBottom, 40 - 2 * m.lineHeight);
    EXPECT_EQ(w.xLeft, 0);
    EXPECT_EQ(w.xRight, Width(kDuffing.substr(0, kDuffingFirstLine)));
}

TEST_F(WinDrawTextTest, MinusOneMeansUpToTheZeroByte) {
    const RECTL r{10, 10, 200, 50};
    // A char array keeps the bytes behind the zero; a std::string made from the literal would stop
    // there. The returned 4 leaves out the zero byte.
    const char text[] = "Stop\0hidden";
    RECTL a = r;
    EXPECT_EQ(WinDrawText(hps_, -1, const_cast<PCH>(text), &a, CLR_NEUTRAL, CLR_BACKGROUND, DT_LEFT), 4);
    EXPECT_EQ(SurfacePels(), Reference({{"Stop", r.xLeft, r.yTop}}, r));
}

// In turn: no rectangle, a negative length other than -1, no text with a count, no text with -1,
// no presentation space, and an unknown handle. Nothing is cleared in between, so the one look at
// the surface at the end covers all six calls.
TEST_F(WinDrawTextTest, BadArgumentsDrawNothing) {
    RECTL r{10, 10, 200, 50};
    PCH text = const_cast<PCH>("abc");
    EXPECT_EQ(WinDrawText(hps_, 3, text, nullptr, CLR_NEUTRAL, CLR_BACKGROUND, DT_ERASERECT), 0);
    EXPECT_EQ(WinDrawText(hps_, -7, text, &r, CLR_NEUTRAL, CLR_BACKGROUND, DT_LEFT), 0);
    EXPECT_EQ(WinDrawText(hps_, 5, nullptr, &r, CLR_NEUTRAL, CLR_BACKGROUND, DT_LEFT), 0);
    EXPECT_EQ(WinDrawText(hps_, -1, nullptr, &r, CLR_NEUTRAL, CLR_BACKGROUND, DT_LEFT), 0);
    EXPECT_EQ(WinDrawText(NULLHANDLE, 3, text, &r, CLR_NEUTRAL, CLR_BACKGROUND, DT_LEFT), 0);
    EXPECT_EQ(WinDrawText(hps_ + 1000, 3, text, &r, CLR_NEUTRAL, CLR_BACKGROUND, DT_LEFT), 0);
    EXPECT_EQ(SurfacePels(), std::vector<uint32_t>(static_cast<size_t>(kSurfaceW * kSurfaceH), kWhite));
}

TEST_F(WinDrawTextTest, ExtremeRectanglesStayInTheDevice) {
    // The first rectangle is 4294967295 wide, more than a signed 32-bit difference can hold. The
    // second is inverted, the third lies wholly left of the device, and the fourth is centred on x
    // = 0, so its text straddles the left edge.
    const RECTL rects[] = {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {INT_MAX, INT_MAX, INT_MIN, INT_MIN},
                           {INT_MIN, 0, INT_MIN + 5, 20},      {-100000, 10, 100000, 40}};
    for (const RECTL& r : rects) {
        Clear();
        Draw(kDuffing, r, DT_CENTER | DT_VCENTER | DT_WORDBREAK | DT_ERASERECT);
        const std::vector<uint32_t> pels = SurfacePels();
        for (int sy = 0; sy < kSurfaceH; ++sy) {
            for (int sx = 0; sx < kSurfaceW; ++sx) {
                if (pels[Index(sx, sy)] != kWhite) {
                    ASSERT_TRUE(InSurfaceRect(r, sx, sy)) << sx << "," << sy;
                }
            }
        }
        RECTL q = r;
        WinDrawText(hps_, static_cast<LONG>(kDuffing.size()), const_cast<PCH>(kDuffing.c_str()), &q, CLR_NEUTRAL,
                    CLR_BACKGROUND, DT_QUERYEXTENT | DT_CENTER);
        // The measured box must not come back inverted, even when the rectangle passed in was.
        EXPECT_LE(q.xLeft, q.xRight);
        EXPECT_LE(q.yBottom, q.yTop);
    }
}

// Runs the call on a presentation space opened over a surface device context, without the fixture.
// The pels are read back in device coordinates, so they compare with the rectangle without a flip.
TEST(WinDrawTextOnWindowStandIn, DrawsThroughAMicroPresentationSpace) {
    const HDC hdc = TestCreateSurfaceDC(120, 30);
    ASSERT_NE(hdc, NULLHANDLE);
    SIZEL size{0, 0};
    const HPS hps = GpiCreatePS(0, hdc, &size, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
    ASSERT_NE(hps, NULLHANDLE);
    RECTL r{10, 5, 110, 25};
    EXPECT_EQ(WinDrawText(hps, -1, const_cast<PCH>("OK"), &r, CLR_NEUTRAL, CLR_BACKGROUND, DT_CENTER | DT_VCENTER), 2);
    TESTPELS pels;
    ASSERT_TRUE(TestReadPsPels(hps, &pels));
    int inked = 0;
    for (LONG y = 0; y < pels.cy; ++y) {
        for (LONG x = 0; x < pels.cx; ++x) {
            if (pels.at(x, y) == 0xFFFFFFu) continue;
            ++inked;
            EXPECT_TRUE(x >= r.xLeft && x < r.xRight && y >= r.yBottom && y < r.yTop) << x << "," << y;
        }
    }
    EXPECT_GT(inked, 10);
    // The presentation space goes before the device context it is associated with.
    GpiDestroyPS(hps);
    TestDestroySurfaceDC(hdc);
}
