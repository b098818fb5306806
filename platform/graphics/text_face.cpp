// Rendering the system face with FreeType: every code page 850 byte once,
// into grey coverage maps. FreeType is done with afterwards, so nothing of
// it is shared between threads.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string>
#include <type_traits>

#include "platform/graphics/text_font.h"

namespace vpm::text {

namespace {

struct LibraryDeleter {
    void operator()(FT_Library lib) const { FT_Done_FreeType(lib); }
};
struct FaceDeleter {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using LibraryPtr = std::unique_ptr<std::remove_pointer_t<FT_Library>, LibraryDeleter>;
using FacePtr = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceDeleter>;

// 26.6 fixed point to whole pels. C++20 shifts of negative values floor.
int Floor26(FT_Pos v) { return static_cast<int>(v >> 6); }
int Ceil26(FT_Pos v) { return static_cast<int>((v + 63) >> 6); }
int Round26(FT_Pos v) { return static_cast<int>((v + 32) >> 6); }

// Light hinting keeps the face's shapes and snaps only vertically, which
// reads best at a dozen pels; advances come out as whole pels.
constexpr FT_Int32 kLoadFlags = FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT;

bool CopyBitmap(const FT_Bitmap& bitmap, Glyph* glyph) {
    glyph->width = static_cast<int>(bitmap.width);
    glyph->rows = static_cast<int>(bitmap.rows);
    glyph->coverage.assign(static_cast<size_t>(glyph->width) * static_cast<size_t>(glyph->rows), 0);
    if (glyph->coverage.empty()) return true;
    if (bitmap.buffer == nullptr) return false;
    const int pitch = std::abs(bitmap.pitch);
    for (int r = 0; r < glyph->rows; ++r) {
        // A negative pitch means the rows are stored bottom-up.
        const int srcRow = bitmap.pitch >= 0 ? r : glyph->rows - 1 - r;
        const unsigned char* src = bitmap.buffer + static_cast<ptrdiff_t>(srcRow) * pitch;
        uint8_t* dst = glyph->coverage.data() + static_cast<size_t>(r) * static_cast<size_t>(glyph->width);
        for (int c = 0; c < glyph->width; ++c) {
            switch (bitmap.pixel_mode) {
                case FT_PIXEL_MODE_GRAY: {
                    const int grays = bitmap.num_grays > 1 ? bitmap.num_grays - 1 : 255;
                    dst[c] = static_cast<uint8_t>(std::min(255, src[c] * 255 / grays));
                    break;
                }
                case FT_PIXEL_MODE_MONO:
                    dst[c] = (src[c >> 3] & (0x80 >> (c & 7))) ? 255 : 0;
                    break;
                default:
                    return false;
            }
        }
    }
    return true;
}

bool RenderGlyph(FT_Face face, FT_UInt index, Glyph* glyph) {
    if (FT_Load_Glyph(face, index, kLoadFlags) != 0) return false;
    const FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP) return false;
    glyph->left = slot->bitmap_left;
    glyph->top = slot->bitmap_top;
    glyph->advance = std::max(0, Round26(slot->advance.x));
    return CopyBitmap(slot->bitmap, glyph);
}

}  // namespace

std::unique_ptr<Font> LoadFaceFont(const std::string& path, int faceIndex, int pixelSize, std::string* error) {
    auto fail = [error](const std::string& why) -> std::unique_ptr<Font> {
        if (error != nullptr) *error = why;
        return nullptr;
    };
    if (pixelSize < 1 || pixelSize > 255) return fail("pixel size out of range");
    if (path.empty()) return fail("no font file");

    FT_Library rawLib = nullptr;
    if (FT_Init_FreeType(&rawLib) != 0) return fail("FreeType did not start");
    LibraryPtr lib(rawLib);
    FT_Face rawFace = nullptr;
    if (FT_New_Face(lib.get(), path.c_str(), faceIndex, &rawFace) != 0) return fail("cannot open " + path);
    FacePtr face(rawFace);
    if (FT_Select_Charmap(face.get(), FT_ENCODING_UNICODE) != 0) return fail(path + " has no Unicode map");
    if (FT_Set_Pixel_Sizes(face.get(), 0, static_cast<FT_UInt>(pixelSize)) != 0) {
        return fail(path + " has no size of " + std::to_string(pixelSize) + " pels");
    }

    auto font = std::make_unique<Font>();
    font->fromFace = true;
    const FT_Size_Metrics& sm = face->size->metrics;
    FontMetrics& m = font->metrics;
    m.ascent = std::max(1, Ceil26(sm.ascender));
    m.descent = std::max(0, Ceil26(-sm.descender));
    const int leading = std::max(0, Round26(sm.height) - m.ascent - m.descent);
    m.lineHeight = m.ascent + m.descent + leading;

    // The face's missing-glyph box stands for control codes and for any
    // character the face lacks.
    Glyph missing;
    if (!RenderGlyph(face.get(), 0, &missing)) return fail(path + " cannot render its glyphs");
    for (int b = 0; b < 256; ++b) {
        Glyph& g = font->glyphs[static_cast<size_t>(b)];
        const FT_UInt index =
            b < 0x20 ? 0 : FT_Get_Char_Index(face.get(), Cp850ToUnicode(static_cast<unsigned char>(b)));
        if (index == 0 || !RenderGlyph(face.get(), index, &g)) g = missing;
        m.maxCharWidth = std::max(m.maxCharWidth, g.advance);
    }

    // The cell width is the mean advance of printable ASCII: what a line of
    // ordinary text takes per character.
    int sum = 0;
    for (int b = 0x20; b < 0x7F; ++b) sum += font->glyphs[static_cast<size_t>(b)].advance;
    constexpr int kPrintable = 0x7F - 0x20;
    m.avgCharWidth = std::max(1, (sum + kPrintable / 2) / kPrintable);

    // Underline: the face's position (the stem's centre) and thickness, but
    // at least one row clear of the baseline so that it does not merge with
    // the letters' feet at this small size, and inside the descent.
    const FT_Pos position = FT_MulFix(face->underline_position, sm.y_scale);
    const FT_Pos thickness = FT_MulFix(face->underline_thickness, sm.y_scale);
    font->underlineThickness = std::max(1, Round26(thickness));
    int offset = std::max(1, Floor26(-position - thickness / 2 + 32));
    offset = std::min(offset, m.descent - font->underlineThickness);
    font->underlineOffset = std::max(0, offset);
    MeasureInk(font.get());
    return font;
}

}  // namespace vpm::text
