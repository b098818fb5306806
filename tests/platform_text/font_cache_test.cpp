// The system font's rendering kept between starts: given back exactly while
// nothing it came from changed, never once anything did, and used by the
// program's own font in place of finding and rendering the face.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/graphics/font_cache.h"
#include "platform/graphics/text_font.h"
#include "platform/graphics/text_font_lookup.h"

namespace {

namespace fs = std::filesystem;
using vpm::text::Font;
using vpm::text::FontOrigin;
using vpm::text::Glyph;

constexpr int kPixels = vpm::text::kSystemFontPixels;

// The temporary stream is closed at the end of the statement, so the whole text is in the file
// before the next step reads it. An existing file is replaced.
void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Exact equality of metrics, offsets and glyphs, down to the coverage bytes, since a kept
// rendering has to stand in for a fresh one without a visible difference.
bool SameFont(const Font& a, const Font& b) {
    const auto& ma = a.metrics;
    const auto& mb = b.metrics;
    if (ma.ascent != mb.ascent || ma.descent != mb.descent || ma.lineHeight != mb.lineHeight ||
        ma.avgCharWidth != mb.avgCharWidth || ma.maxCharWidth != mb.maxCharWidth)
        return false;
    if (a.underlineOffset != b.underlineOffset || a.underlineThickness != b.underlineThickness ||
        a.minLeft != b.minLeft || a.maxOverhang != b.maxOverhang || a.inkAscent != b.inkAscent ||
        a.inkDescent != b.inkDescent || a.fromFace != b.fromFace)
        return false;
    for (size_t i = 0; i < a.glyphs.size(); ++i) {
        const Glyph& x = a.glyphs[i];
        const Glyph& y = b.glyphs[i];
        if (x.left != y.left || x.top != y.top || x.width != y.width || x.rows != y.rows || x.advance != y.advance ||
            x.coverage != y.coverage)
            return false;
    }
    return true;
}

// Gives each test a freshly rendered font, the origin it came from, and the name of a cache folder
// that does not exist yet; making that folder is left to the cache.
class FontCache : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's folder.
        folder = testing::TempDir() + "font_cache_" + std::to_string(::getpid());
        fs::remove_all(folder);
        ASSERT_TRUE(vpm::text::FindSystemFontFile(&origin.face, &origin.witnesses));
        std::string error;
        font = vpm::text::LoadFaceFont(origin.face.path, origin.face.index, kPixels, &error);
        ASSERT_TRUE(font) << error;
        // Two witnesses of the test's own: one there, one not yet.
        fs::create_directories(folder + "-witnesses");
        present = folder + "-witnesses/present.conf";
        absent = folder + "-witnesses/absent.conf";
        WriteFile(present, "<fontconfig/>");
        origin.witnesses.push_back(present);
        // A file that is not there is listed as well, because its appearing later has to make the
        // entry stale just as a change to an existing one does.
        origin.witnesses.push_back(absent);
    }
    void TearDown() override {
        fs::remove_all(folder);
        fs::remove_all(folder + "-witnesses");
    }
    // Has to match the name the cache gives its file, because the damage cases edit, replace and
    // rename entries through this path.
    std::string entry() const { return folder + "/font-" + std::to_string(kPixels) + ".bin"; }

    std::string folder, present, absent;
    FontOrigin origin;
    std::unique_ptr<Font> font;
};

TEST_F(FontCache, GivesBackTheSameRenderingAndOriginWhileNothingChanged) {
    // SetUp removed the folder, so this read also shows that a missing folder gives null and not
    // an error.
    EXPECT_EQ(vpm::text::ReadCachedFont(folder, kPixels, nullptr), nullptr) << "an empty folder has a rendering";
    vpm::text::WriteCachedFont(folder, kPixels, *font, origin);
    FontOrigin read;
    const std::unique_ptr<Font> back = vpm::text::ReadCachedFont(folder, kPixels, &read);
    ASSERT_TRUE(back);
    EXPECT_TRUE(SameFont(*back, *font));
    EXPECT_EQ(read.face.path, origin.face.path);
    EXPECT_EQ(read.face.index, origin.face.index);
    EXPECT_EQ(read.witnesses, origin.witnesses);
    EXPECT_EQ(vpm::text::ReadCachedFont(folder, kPixels + 1, nullptr), nullptr) << "another size";
}

TEST_F(FontCache, AnythingChangedOrDamagedMakesItStale) {
    // Each case makes one change to a fresh entry or its surroundings. The first five leave the
    // entry itself alone and alter what it was made from; the rest damage or replace the entry.
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"a configuration file changed", [&] { WriteFile(present, "<fontconfig><dir>/x</dir></fontconfig>"); }},
        {"a configuration file appeared", [&] { WriteFile(absent, "<fontconfig/>"); }},
        {"a configuration file went", [&] { fs::remove(present); }},
        {"the language changed", [&] { setenv("LC_ALL", "xx_XX.UTF-8", 1); }},
        {"fontconfig is pointed elsewhere", [&] { setenv("FONTCONFIG_FILE", "/nowhere.conf", 1); }},
        {"the entry is for another size",
         [&] { fs::rename(folder + "/font-" + std::to_string(kPixels + 1) + ".bin", entry()); }},
        {"the entry is cut short", [&] { fs::resize_file(entry(), fs::file_size(entry()) - 1); }},
        {"the entry has more after its end", [&] { std::ofstream(entry(), std::ios::app | std::ios::binary) << 'x'; }},
        {"a glyph claims a huge size",
         [&] {
             // Opened for reading and writing so that the file is not truncated and the bytes are
             // overwritten in place.
             std::fstream f(entry(), std::ios::in | std::ios::out | std::ios::binary);
             // Counts back from the end of the file over the last glyph's coverage and three
             // 32-bit numbers. With 40 coverage bytes that is 52 bytes before the end.
             f.seekp(-static_cast<std::streamoff>(font->glyphs[255].coverage.size() + 3 * sizeof(int32_t)),
                     std::ios::end);
             // 1 << 30 is 1073741824. The file keeps its length, so unlike the cut or lengthened
             // entry this one cannot be told by its size.
             const int32_t huge = 1 << 30;
             f.write(reinterpret_cast<const char*>(&huge), sizeof huge);
         }},
        {"the entry is not one", [&] { WriteFile(entry(), "VRTFONT1 garbage"); }},
        {"the entry is a pipe",
         [&] {
             // The entry must go first, as mkfifo fails on a name that exists.
             fs::remove(entry());
             // The pipe has no writer, so a plain blocking open for reading would hang the test
             // instead of failing it.
             ASSERT_EQ(::mkfifo(entry().c_str(), 0600), 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The witnesses are put back before the entry is written. In the other order the entry
        // would be kept against the previous case's witnesses, and the read that has to succeed
        // could fail.
        WriteFile(present, "<fontconfig/>");
        fs::remove(absent);
        vpm::text::WriteCachedFont(folder, kPixels, *font, origin);
        // Supplies the entry of another size that one case renames over the right one.
        vpm::text::WriteCachedFont(folder, kPixels + 1, *font, origin);
        // Shows the entry is good before the change, so the null afterwards is due to the change
        // alone.
        ASSERT_TRUE(vpm::text::ReadCachedFont(folder, kPixels, nullptr));
        c.change();
        EXPECT_EQ(vpm::text::ReadCachedFont(folder, kPixels, nullptr), nullptr);
        // Undone inside the loop, or the next case would write and read its entry under the
        // changed environment.
        unsetenv("LC_ALL");
        unsetenv("FONTCONFIG_FILE");
    }
}

TEST_F(FontCache, AFolderThatCannotBeMadeKeepsNothing) {
    // A plain file takes the folder's name, so the folder cannot be created. The write must cope
    // with that, and the read then finds nothing.
    WriteFile(folder, "a file where the folder would be");
    vpm::text::WriteCachedFont(folder, kPixels, *font, origin);
    EXPECT_EQ(vpm::text::ReadCachedFont(folder, kPixels, nullptr), nullptr);
    fs::remove(folder);
}

// The program's font is the kept rendering when there is a fresh one (the
// test marks it so that it shows), and found and rendered again, then kept,
// when there is none.
using FontCacheDeathTest = FontCache;

TEST_F(FontCacheDeathTest, TheSystemFontIsTheKeptRenderingWhileItIsFresh) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, the font not loaded yet
    // The threadsafe child runs the test again from its start, SetUp included. As folder holds the
    // process id, the child writes and reads a cache home of its own.
    const std::string cacheHome = folder + "-home";
    const std::string kept = cacheHome + "/vortane";
    FontOrigin fromLookup;
    // Looked up anew because the fixture's origin carries the test's two extra witnesses, which
    // the program's own lookup does not give.
    ASSERT_TRUE(vpm::text::FindSystemFontFile(&fromLookup.face, &fromLookup.witnesses));
    Font marked = *font;
    // Five extra pels are the mark: an advance of 8 becomes 13, which a new rendering would not
    // produce.
    marked.glyphs['A'].advance += 5;
    vpm::text::WriteCachedFont(kept, kPixels, marked, fromLookup);
    EXPECT_EXIT(
        {
            setenv("XDG_CACHE_HOME", cacheHome.c_str(), 1);
            std::exit(vpm::text::ActiveFont().glyphs['A'].advance == font->glyphs['A'].advance + 5 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    // With the entry gone, the next child must show the unmarked advance and leave a readable
    // entry behind.
    fs::remove_all(kept);
    EXPECT_EXIT(
        {
            setenv("XDG_CACHE_HOME", cacheHome.c_str(), 1);
            const bool rendered = vpm::text::ActiveFont().glyphs['A'].advance == font->glyphs['A'].advance;
            std::exit(rendered && vpm::text::ReadCachedFont(kept, kPixels, nullptr) ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    fs::remove_all(cacheHome);
}

}  // namespace
