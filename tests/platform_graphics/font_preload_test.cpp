// The system font loaded ahead on a thread of its own: every thread that
// then asks for it, while the load may still be running, gets the one font,
// with the very glyphs a load straight from the face file gives.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/graphics/text.h"
#include "platform/graphics/text_font.h"
#include "platform/graphics/text_font_lookup.h"
#include "tests/support/same_glyph.h"

namespace {

using vpm::text::Font;

TEST(FontPreload, EveryThreadGetsTheOneFontAsALoadOfItsOwnWouldMakeIt) {
    vpm::text::PreloadSystemFont();
    vpm::text::PreloadSystemFont();  // starts nothing more
    constexpr int kThreads = 4;
    std::vector<const Font*> seen(kThreads, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) threads.emplace_back([&seen, i] { seen[i] = &vpm::text::ActiveFont(); });
    for (std::thread& t : threads) t.join();
    const Font& font = vpm::text::ActiveFont();
    for (const Font* f : seen) EXPECT_EQ(f, &font);
    vpm::text::FinishFontPreload();
    vpm::text::FinishFontPreload();  // nothing left to wait for
    EXPECT_EQ(&vpm::text::ActiveFont(), &font);

    vpm::text::FontFile file;
    ASSERT_TRUE(vpm::text::FindSystemFontFile(&file));
    std::string error;
    const auto direct = vpm::text::LoadFaceFont(file.path, file.index, vpm::text::kSystemFontPixels, &error);
    ASSERT_NE(direct, nullptr) << error;
    EXPECT_TRUE(font.fromFace);
    EXPECT_EQ(font.metrics.ascent, direct->metrics.ascent);
    EXPECT_EQ(font.metrics.descent, direct->metrics.descent);
    EXPECT_EQ(font.metrics.lineHeight, direct->metrics.lineHeight);
    EXPECT_EQ(font.metrics.avgCharWidth, direct->metrics.avgCharWidth);
    EXPECT_EQ(font.metrics.maxCharWidth, direct->metrics.maxCharWidth);
    for (int b = 0; b < 256; ++b)
        EXPECT_TRUE(SameGlyph(font.glyphs[static_cast<size_t>(b)], direct->glyphs[static_cast<size_t>(b)])) << b;
}

}  // namespace
