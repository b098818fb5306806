/*
 * Checks the font the program draws its text with: how the face is found through fontconfig,
 * whether the loaded cell is legible and its glyphs distinct, and what stands in when there is no
 * face. Most tests look at the one shared font behind ActiveFont and SystemFont. That font is kept
 * once loaded, so the test for a system without fonts needs a fresh process. The loading tests
 * call LoadFaceFont themselves with good and bad arguments, and the last test compares the
 * program's lookup with fontconfig's own start under several configurations.
 */
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/graphics/text.h"
#include "platform/graphics/text_font.h"
#include "platform/graphics/text_font_lookup.h"
#include "tests/support/same_glyph.h"

namespace {

using vpm::text::Font;
using vpm::text::Glyph;

// Coverage bytes are unsigned, so the sum is 0 exactly when the glyph is blank; the tests use it
// for that and not as a measure of weight.
int InkOf(const Glyph& g) {
    int ink = 0;
    for (uint8_t c : g.coverage) ink += c;
    return ink;
}

}  // namespace

// The face is a dependency of the program; without it the rest of these
// checks would be about the boxes.
TEST(SystemFont, IsLoadedFromAnInstalledFace) {
    vpm::text::FontFile file;
    ASSERT_TRUE(vpm::text::FindSystemFontFile(&file));
    EXPECT_FALSE(file.path.empty());
    // Finding a file does not prove it was loaded: fromFace is false when the boxes stand in.
    EXPECT_TRUE(vpm::text::ActiveFont().fromFace);
}

TEST(SystemFont, MetricsDescribeALegibleCell) {
    const vpm::text::FontMetrics& m = vpm::text::SystemFont();
    EXPECT_GT(m.ascent, 0);
    EXPECT_GE(m.descent, 0);
    // The line may be higher than ascent plus descent, as a face can ask for a gap between lines.
    EXPECT_GE(m.lineHeight, m.ascent + m.descent);
    EXPECT_GT(m.avgCharWidth, 0);
    EXPECT_LE(m.avgCharWidth, m.maxCharWidth);
    // A cell of about 7 x 15 pels: a dialog unit of a quarter and an
    // eighth of it must stay a usable size.
    EXPECT_GE(m.avgCharWidth, 6);
    EXPECT_LE(m.avgCharWidth, 9);
    EXPECT_GE(m.lineHeight, 13);
    EXPECT_LE(m.lineHeight, 18);
    // Compares addresses, not values: repeated calls must hand out the same object.
    EXPECT_EQ(&vpm::text::SystemFont(), &vpm::text::SystemFont());
}

TEST(SystemFont, WidthIsTheSumOfTheAdvances) {
    // Includes the empty string, whose sum is 0, and bytes from 0x7F up, which need the cast to
    // unsigned char below to avoid a negative index.
    const char* texts[] = {"", "a", "Cancel", "x -> y + 1 - ax^2", "\x7F\x9F\xB0\xFF"};
    for (const char* t : texts) {
        int sum = 0;
        for (const char* p = t; *p != '\0'; ++p) sum += vpm::text::CharAdvance(static_cast<unsigned char>(*p));
        // Exact equality leaves no room for kerning between pairs, so a caller can find a
        // character's position by adding up the advances before it.
        EXPECT_EQ(vpm::text::TextWidth(t, static_cast<int>(std::strlen(t))), sum) << t;
    }
    for (int b = 0x20; b < 0x7F; ++b) EXPECT_GT(vpm::text::CharAdvance(static_cast<unsigned char>(b)), 0) << b;
    EXPECT_GT(vpm::text::CharAdvance('W'), vpm::text::CharAdvance('i'));  // a proportional face
}

TEST(SystemFont, WidthOfNoTextIsZero) {
    // The null text is given a length of 5, so the pointer has to be checked as well as the
    // length.
    EXPECT_EQ(vpm::text::TextWidth(nullptr, 5), 0);
    EXPECT_EQ(vpm::text::TextWidth("abc", 0), 0);
    EXPECT_EQ(vpm::text::TextWidth("abc", -3), 0);
}

// The KAM dialog's formula line has 120 dialog units, 30 cell widths, for
// its 30 characters.
TEST(SystemFont, LongestFormulaFitsItsField) {
    const char* label = "x -> x cos A - (y - x^2) sin A";
    // Multiplies before dividing to keep the quarters: with an average width of 7 this gives 840 /
    // 4 = 210 pels, while 7 / 4 taken first would give only 120.
    const int width = 120 * vpm::text::SystemFont().avgCharWidth / 4;
    EXPECT_LE(vpm::text::TextWidth(label, static_cast<int>(std::strlen(label))), width);
}

TEST(SystemFont, HouseAndHookedFAreTheirOwnGlyphs) {
    const Font& font = vpm::text::ActiveFont();
    const Glyph& house = font.glyphs[0x7F];
    const Glyph& hook = font.glyphs[0x9F];
    const Glyph& question = font.glyphs['?'];
    const Glyph& missing = font.glyphs[0x01];  // control codes show the face's missing-glyph box
    for (const Glyph* g : {&house, &hook}) {
        EXPECT_GT(InkOf(*g), 0);
        EXPECT_FALSE(SameGlyph(*g, question));
        EXPECT_FALSE(SameGlyph(*g, missing));
    }
    EXPECT_FALSE(SameGlyph(house, hook));
    // The hooked f must not be replaced by the plain letter either.
    EXPECT_FALSE(SameGlyph(hook, font.glyphs['f']));
}

TEST(SystemFont, AntiAliasedCoverage) {
    const Glyph& g = vpm::text::ActiveFont().glyphs['o'];
    bool partial = false;
    // One value strictly between 0 and 255 is enough; a glyph with hard edges would hold only the
    // two ends.
    for (uint8_t c : g.coverage) partial = partial || (c > 0 && c < 255);
    EXPECT_TRUE(partial);
}

TEST(SystemFont, FirstUseFromTwoThreadsLoadsOnce) {
    // Each thread writes its own slot and both are joined before the slots are read, so the array
    // needs no lock.
    const vpm::text::FontMetrics* seen[2] = {nullptr, nullptr};
    std::thread a([&] { seen[0] = &vpm::text::SystemFont(); });
    std::thread b([&] { seen[1] = &vpm::text::SystemFont(); });
    a.join();
    b.join();
    EXPECT_NE(seen[0], nullptr);
    EXPECT_EQ(seen[0], seen[1]);
}

TEST(FaceLoading, UnusableFilesAreRefusedWithAReason) {
    const std::string junk = testing::TempDir() + "not_a_font.ttf";
    std::FILE* f = std::fopen(junk.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("this is no font file", f);
    std::fclose(f);

    // The index and size cases use a face that does load, so that their refusal can only come from
    // the bad number and not from the file.
    vpm::text::FontFile real;
    ASSERT_TRUE(vpm::text::FindSystemFontFile(&real));
    struct Case {
        std::string path;
        int index;
        int pixels;
    };
    const Case cases[] = {
        {"", 0, 12},
        {"/nonexistent/font.ttf", 0, 12},
        {junk, 0, 12},
        {real.path, 9999, 12},
        {real.path, real.index, 0},
        {real.path, real.index, -12},
        {real.path, real.index, 100000},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a reason left by an earlier refusal cannot satisfy the check.
        std::string error;
        EXPECT_EQ(vpm::text::LoadFaceFont(c.path, c.index, c.pixels, &error), nullptr) << c.path;
        EXPECT_FALSE(error.empty()) << c.path;
    }
    std::remove(junk.c_str());
}

TEST(FaceLoading, OtherSizesScaleTheCell) {
    vpm::text::FontFile file;
    ASSERT_TRUE(vpm::text::FindSystemFontFile(&file));
    std::string error;
    // Sizes 8 and 24 are a factor of three apart, so rounding to whole pels should not make the
    // two cells equal.
    auto small = vpm::text::LoadFaceFont(file.path, file.index, 8, &error);
    auto large = vpm::text::LoadFaceFont(file.path, file.index, 24, &error);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(large, nullptr);
    EXPECT_LT(small->metrics.lineHeight, large->metrics.lineHeight);
    EXPECT_LT(small->metrics.avgCharWidth, large->metrics.avgCharWidth);
}

TEST(BuiltInBoxes, KeepTheCellAndDrawBoxes) {
    auto boxes = vpm::text::BuiltInBoxFont();
    ASSERT_NE(boxes, nullptr);
    EXPECT_FALSE(boxes->fromFace);
    const vpm::text::FontMetrics& m = boxes->metrics;
    // Unlike a face's line, the box cell has no extra gap.
    EXPECT_EQ(m.lineHeight, m.ascent + m.descent);
    EXPECT_EQ(m.avgCharWidth, m.maxCharWidth);
    for (int b = 0; b < 256; ++b) {
        const Glyph& g = boxes->glyphs[static_cast<size_t>(b)];
        EXPECT_EQ(g.advance, m.avgCharWidth);
        // Space and 0xFF, the code page's no-break space, are the two bytes that show nothing.
        const bool blank = b == ' ' || b == 0xFF;
        // Comparing the two truth values checks both directions: blanks have no ink, and the other
        // 254 bytes have some.
        EXPECT_EQ(InkOf(g) == 0, blank) << b;
        // One coverage byte per pel with no padding between rows, which the index of the middle
        // pel below depends on.
        EXPECT_EQ(g.coverage.size(), static_cast<size_t>(g.width) * static_cast<size_t>(g.rows));
        // A box may not reach past its advance, so neighbouring boxes do not overlap.
        EXPECT_LE(g.left + g.width, g.advance);
        EXPECT_LE(g.top, m.ascent);
    }
    // A box is hollow: its middle is empty.
    const Glyph& a = boxes->glyphs['A'];
    // Row rows / 2, column width / 2: a box 6 wide and 11 high would give 5 * 6 + 3 = 33.
    EXPECT_EQ(a.coverage[static_cast<size_t>((a.rows / 2) * a.width + a.width / 2)], 0);
    // A cell like the system face's, so dialogs keep a usable size.
    EXPECT_GE(m.avgCharWidth, 6);
    EXPECT_LE(m.avgCharWidth, 9);
    EXPECT_GE(m.lineHeight, 13);
    EXPECT_LE(m.lineHeight, 18);
}

TEST(FaceGlyphs, AreNotBoxes) {
    auto boxes = vpm::text::BuiltInBoxFont();
    const Font& face = vpm::text::ActiveFont();
    // The int{} around the letters gives the list a single element type; char mixed with int would
    // not compile here.
    for (int b : {0x7F, 0x9F, int{'A'}, int{'?'}}) {
        EXPECT_FALSE(SameGlyph(face.glyphs[static_cast<size_t>(b)], boxes->glyphs[static_cast<size_t>(b)])) << b;
    }
}

// With no font installed at all the program still draws: boxes in the same
// cell, and one line on stderr to say why.
TEST(SystemFontDeathTest, WithoutAnyFontFallsBackToBoxes) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, the font not loaded yet
    const std::string conf = testing::TempDir() + "no_fonts.conf";
    std::FILE* f = std::fopen(conf.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // A well-formed configuration that names no font folder, so fontconfig starts properly and
    // still has no font to offer.
    std::fputs("<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n", f);
    std::fclose(f);
    // The variable is set in the child, before its first use of the font, and the parent's
    // environment stays as it was. The child exits with 0 only if no file was found, the boxes are
    // active and "OK" measures two cells; its stderr must be a single line ending in "boxes".
    EXPECT_EXIT(
        {
            setenv("FONTCONFIG_FILE", conf.c_str(), 1);
            vpm::text::FontFile file;
            const bool found = vpm::text::FindSystemFontFile(&file);
            const vpm::text::Font& font = vpm::text::ActiveFont();
            const bool boxes = !font.fromFace && font.glyphs['A'].width > 0;
            const bool usable = vpm::text::TextWidth("OK", 2) == 2 * font.metrics.avgCharWidth;
            std::exit(!found && boxes && usable ? 0 : 1);
        },
        testing::ExitedWithCode(0), "^vortane: [^\n]*boxes\n$");
    std::remove(conf.c_str());
}

// The system's configuration is loaded without fontconfig's descriptions
// of the configurations it could have: the face found must be the one
// fontconfig's own start finds, with the system's configuration and with
// those that take its fallbacks (no file, no cache directory) or its own
// cache directory.
TEST(SystemFontLookup, FindsWhatFontconfigsOwnStartFinds) {
    const std::string dir = testing::TempDir();
    const std::string cacheDir = dir + "font_lookup_cache";
    const struct {
        const char* what;
        std::string conf;  // FONTCONFIG_FILE's contents; empty: the system's file
        bool writeFile;
    } cases[] = {
        {"the system's configuration", "", false},
        {"a file that is not there", "", true},
        {"no cache directory", "<fontconfig><dir>/usr/share/fonts</dir></fontconfig>", true},
        {"a cache directory of its own",
         "<fontconfig><dir>/usr/share/fonts</dir><cachedir>" + cacheDir + "</cachedir></fontconfig>", true},
    };
    const std::string file = dir + "font_lookup.conf";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the previous case's file, so that the case for a missing file really points
        // fontconfig at nothing.
        std::remove(file.c_str());
        if (c.writeFile) {
            if (!c.conf.empty()) {
                std::FILE* f = std::fopen(file.c_str(), "wb");
                ASSERT_NE(f, nullptr);
                std::fputs(("<?xml version=\"1.0\"?>\n" + c.conf + "\n").c_str(), f);
                std::fclose(f);
            }
            // Set before both lookups, so that the two start from the same configuration.
            setenv("FONTCONFIG_FILE", file.c_str(), 1);
        }
        vpm::text::FontFile ours, theirs;
        const bool found = vpm::text::FindSystemFontFile(&ours);
        // Loads a separate configuration without making it the current one, so the test owns it
        // and destroys it below.
        FcConfig* config = FcInitLoadConfigAndFonts();
        ASSERT_NE(config, nullptr);
        // Both finding nothing counts as agreement too; what matters is that the two lookups do
        // not differ.
        EXPECT_EQ(found, vpm::text::FindFontFileIn(config, &theirs));
        FcConfigDestroy(config);
        EXPECT_EQ(ours.path, theirs.path);
        EXPECT_EQ(ours.index, theirs.index);
        if (c.writeFile) unsetenv("FONTCONFIG_FILE");
    }
    std::remove(file.c_str());
    std::filesystem::remove_all(cacheDir);
}
