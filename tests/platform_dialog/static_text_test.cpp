// Static texts: the code page 850 labels drawn with their own glyphs,
// alignment and word breaks.
#include <gtest/gtest.h>

#include <mutex>
#include <string>

#include "dialog_program.h"
#include "platform/graphics/surface.h"
#include "platform/graphics/text.h"
#include "platform/window/messages.h"

namespace dlgtest {
namespace {

const ULONG kFace = VPM_DIALOG_BACKGROUND_RGB;

// The smallest box holding every pel that is not the background, cut out.
struct Ink {
    LONG x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // y upward, half open
    std::vector<ULONG> pels;
    bool operator==(const Ink& o) const { return x1 - x0 == o.x1 - o.x0 && y1 - y0 == o.y1 - o.y0 && pels == o.pels; }
};

Ink inkOf(const TESTPELS& p, ULONG back) {
    Ink ink;
    ink.x0 = p.cx, ink.y0 = p.cy;
    for (LONG y = 0; y < p.cy; y++)
        for (LONG x = 0; x < p.cx; x++)
            if (p.at(x, y) != back) {
                ink.x0 = std::min(ink.x0, x), ink.y0 = std::min(ink.y0, y);
                ink.x1 = std::max(ink.x1, x + 1), ink.y1 = std::max(ink.y1, y + 1);
            }
    if (ink.x1 <= ink.x0) return Ink{};
    for (LONG y = ink.y0; y < ink.y1; y++)
        for (LONG x = ink.x0; x < ink.x1; x++) ink.pels.push_back(p.at(x, y));
    return ink;
}

// The renderer's own drawing of bytes in black on the dialog's face. A
// left-aligned label starts at its window's edge, which clips what a glyph
// overhangs to the left; clipAtPen does the same here.
Ink rendered(const std::string& bytes, bool clipAtPen = false) {
    const vpm::text::FontMetrics& m = vpm::text::SystemFont();
    int w = vpm::text::TextWidth(bytes.data(), static_cast<int>(bytes.size())) + 2 * m.maxCharWidth;
    int h = 3 * m.lineHeight;
    vpm::Surface s(w, h, kFace);
    TESTPELS p;
    {
        std::lock_guard lock(s.mutex());
        vpm::PelRect clip = s.bounds();
        if (clipAtPen) clip.x0 = m.maxCharWidth;
        vpm::text::DrawText(s, clip, m.maxCharWidth, m.lineHeight + m.ascent, bytes.data(),
                            static_cast<int>(bytes.size()), 0x000000);
        p.cx = w, p.cy = h;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) p.pels.push_back(s.row(h - 1 - y)[x]);
    }
    return inkOf(p, kFace);
}

class StaticText : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        Behaviour b;
        b.def = FourFieldTemplate();
        ASSERT_NE(Open(b), 0u);
    }
    Ink shown(USHORT id) { return inkOf(pels(id), kFace); }
    // The item's pels; where the template lets it overlap the dialog's
    // border, the border is not the label's and reads as background.
    TESTPELS pels(USHORT id) {
        TESTPELS p;
        EXPECT_TRUE(TestReadWindowPels(Item(id), &p));
        RECTL d = ScreenRect(dialog_), r = ScreenRect(Item(id));
        const LONG b = VPM_DIALOG_BORDER_WIDTH;
        for (LONG y = 0; y < p.cy; y++)
            for (LONG x = 0; x < p.cx; x++) {
                LONG sx = r.xLeft + x, sy = r.yBottom + y;
                if (sx < d.xLeft + b || sx >= d.xRight - b || sy < d.yBottom + b || sy >= d.yTop - b)
                    p.pels[static_cast<size_t>(y * p.cx + x)] = kFace;
            }
        return p;
    }
};

TEST_F(StaticText, HouseAndFHookAreDrawnWithTheirOwnGlyphs) {
    Ink f = shown(kLabelF);
    ASSERT_FALSE(f.pels.empty());
    EXPECT_TRUE(f == rendered("\x9F", true)) << "0x9F is drawn as the f with hook";
    EXPECT_FALSE(f == rendered("?", true));
    EXPECT_FALSE(f == rendered("f", true));

    const std::string formula = "\x7Fx/\x7Ft  = y";
    Ink line = shown(kFormula);
    EXPECT_TRUE(line == rendered(formula, true)) << "0x7F is drawn as the house sign";
    std::string withQuestion = formula;
    withQuestion[0] = withQuestion[3] = '?';
    EXPECT_FALSE(line == rendered(withQuestion, true));
    EXPECT_FALSE(rendered("\x7F") == rendered("\x9F"));
}

TEST_F(StaticText, TheHeadingIsCentred) {
    TESTPELS p = pels(kHeading);
    Ink ink = inkOf(p, kFace);
    ASSERT_FALSE(ink.pels.empty());
    LONG left = ink.x0, right = p.cx - ink.x1;
    EXPECT_LE(std::abs(left - right), 2) << "space left " << left << ", right " << right;
    EXPECT_TRUE(ink == rendered("Four Fields"));
}

TEST_F(StaticText, LeftAlignedTextStartsAtTheLeft) {
    Ink ink = shown(kLabelA);
    ASSERT_FALSE(ink.pels.empty());
    EXPECT_LE(ink.x0, vpm::text::SystemFont().avgCharWidth / 2);
}

TEST_F(StaticText, WordBreakPutsTheFHookOnTheSecondLine) {
    TESTPELS p = pels(kWrapped);
    const int lh = vpm::text::SystemFont().lineHeight;
    ASSERT_GE(p.cy, 2 * lh);
    // Ink in the upper line and in the lower line.
    auto rowsWithInk = [&](LONG y0, LONG y1) {
        int n = 0;
        for (LONG y = y0; y < y1; y++)
            for (LONG x = 0; x < p.cx; x++)
                if (p.at(x, y) != kFace) {
                    n++;
                    break;
                }
        return n;
    };
    EXPECT_GT(rowsWithInk(p.cy - lh, p.cy), 0);
    EXPECT_GT(rowsWithInk(p.cy - 2 * lh, p.cy - lh), 0);
    // The second line starts with the f with hook.
    TESTPELS second;
    second.cx = p.cx, second.cy = lh;
    for (LONG y = 0; y < lh; y++)
        for (LONG x = 0; x < p.cx; x++) second.pels.push_back(p.at(x, p.cy - 2 * lh + y));
    Ink ink = inkOf(second, kFace);
    EXPECT_TRUE(ink == rendered("\x9F cos theta", true));
}

TEST_F(StaticText, ANewTextIsShown) {
    Ink before = shown(kLabelA);
    SetItemText(kLabelA, "z");
    Ink after = shown(kLabelA);
    EXPECT_FALSE(before == after);
    EXPECT_TRUE(after == rendered("z", true));
}

TEST_F(StaticText, ALabelNeverTakesTheFocus) {
    Click(Item(kLabelA), 2, 2);
    EXPECT_EQ(Focus(), Item(kFieldA));
}

}  // namespace
}  // namespace dlgtest
