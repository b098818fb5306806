// The system font: loaded once, from the face fontconfig finds (or the
// built-in boxes), then only read; a rendering kept from an earlier start
// stands in for both while nothing it came from changed. The load may
// start ahead on a thread of its own (PreloadSystemFont); the first use
// waits for it.
#include "platform/graphics/text.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <clocale>
#include <cstdio>
#include <exception>
#include <map>
#include <mutex>
#include <thread>

#include "platform/base/process_limits.h"
#include "platform/base/resource_failure.h"
#include "platform/graphics/font_cache.h"
#include "platform/graphics/text_draw.h"
#include "platform/graphics/text_font.h"
#include "platform/graphics/text_font_lookup.h"

namespace vpm::text {

namespace {

// The face the system font came from, for its larger renderings.
struct SystemFace {
    bool found = false;
    FontOrigin origin;
};
SystemFace& systemFace() {
    static SystemFace* face = new SystemFace;
    return *face;
}

// What the font's lookup and rendering may take at most (they take about
// a megabyte): fontconfig crashes where an allocation fails, so under a
// memory limit it starts only with that much room.
constexpr size_t kFontLoadBytes = 8u << 20;

std::unique_ptr<Font> LoadSystemFont() {
    if (MemoryLimited() && !RoomFor(kFontLoadBytes)) ExitForMissingResource("the system font", "out of memory");
    const std::string cacheFolder = FontCacheFolder();
    FontOrigin origin;
    if (auto font = ReadCachedFont(cacheFolder, kSystemFontPixels, &origin)) {
        systemFace() = SystemFace{true, std::move(origin)};
        return font;
    }
    std::string error = "fontconfig found no font";
    if (FindSystemFontFile(&origin.face, &origin.witnesses)) {
        if (auto font = LoadFaceFont(origin.face.path, origin.face.index, kSystemFontPixels, &error)) {
            WriteCachedFont(cacheFolder, kSystemFontPixels, *font, origin);
            systemFace() = SystemFace{true, std::move(origin)};
            return font;
        }
    }
    std::fprintf(stderr, "vortane: %s; text is drawn as boxes\n", error.c_str());
    return BuiltInBoxFont();
}

uint8_t Channel(uint32_t rgb, int shift) { return static_cast<uint8_t>((rgb >> shift) & 0xFFu); }

uint32_t Blend(uint32_t under, uint32_t over, int alpha) {
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int mixed = (Channel(over, shift) * alpha + Channel(under, shift) * (255 - alpha) + 127) / 255;
        out |= static_cast<uint32_t>(mixed) << shift;
    }
    return out;
}

int64_t Clamp64(int64_t v, int64_t lo, int64_t hi) { return std::min(std::max(v, lo), hi); }

}  // namespace

void MeasureInk(Font* font) {
    font->minLeft = 0;
    font->maxOverhang = 0;
    font->inkAscent = font->metrics.ascent;
    font->inkDescent = std::max(font->metrics.descent, font->underlineOffset + font->underlineThickness);
    for (const Glyph& g : font->glyphs) {
        if (g.width <= 0 || g.rows <= 0) continue;
        font->minLeft = std::min(font->minLeft, g.left);
        font->maxOverhang = std::max(font->maxOverhang, g.left + g.width - g.advance);
        font->inkAscent = std::max(font->inkAscent, g.top);
        font->inkDescent = std::max(font->inkDescent, g.rows - g.top);
    }
}

namespace {
// Never freed: a preload still running while the process ends finds
// nothing torn down under it.
std::once_flag fontOnce;
const Font* font = nullptr;

void LoadOnce() {
    std::call_once(fontOnce, [] { font = LoadSystemFont().release(); });
}

std::mutex preloadMutex;
bool preloadStarted = false;
// Never destroyed, like the font; set while a preload thread is still to
// be joined.
std::thread* preloader = nullptr;
std::atomic<bool> preloadToJoin{false};
}  // namespace

const Font& ActiveFont() {
    LoadOnce();
    // The preload is over once the font is there: its thread goes with
    // the first use, so no finished thread waits for the exit.
    if (preloadToJoin.load(std::memory_order_acquire)) FinishFontPreload();
    return *font;
}

// Descriptors the display's start takes while a preload runs beside it
// (the wake channel, the connections), with those of fontconfig's files.
constexpr int kDescriptorsForAPreload = 16;

void PreloadSystemFont() {
    std::lock_guard<std::mutex> lock(preloadMutex);
    if (preloadStarted) return;
    preloadStarted = true;
    // Where memory or descriptors are scarce the font loads at its first
    // use instead, on the main thread once the display is open: side by
    // side the two would race for what is left, and which one ran out
    // would change from start to start.
    if (MemoryLimited() || FreeDescriptors(kDescriptorsForAPreload) < kDescriptorsForAPreload) return;
    // The display library sets and restores the process's locale while it
    // opens (for its input method), and setlocale is not safe against
    // another thread's locale-dependent calls; fontconfig parses numbers
    // with them. The preload reads a copy of the locale of this moment.
    locale_t ownLocale = duplocale(LC_GLOBAL_LOCALE);
    try {
        preloader = new std::thread([ownLocale] {
            if (ownLocale != locale_t{}) uselocale(ownLocale);
            try {
                LoadOnce();
            } catch (const std::exception&) {
                // The first caller on another thread tries again and sees
                // the failure itself.
            }
            if (ownLocale != locale_t{}) {
                uselocale(LC_GLOBAL_LOCALE);
                freelocale(ownLocale);
            }
        });
        preloadToJoin.store(true, std::memory_order_release);
    } catch (const std::exception&) {
        // No thread to spare: the font loads on first use instead.
        if (ownLocale != locale_t{}) freelocale(ownLocale);
    }
}

void FinishFontPreload() {
    std::lock_guard<std::mutex> lock(preloadMutex);
    if (preloader == nullptr || preloader->get_id() == std::this_thread::get_id()) return;
    preloader->join();
    delete preloader;
    preloader = nullptr;
    preloadToJoin.store(false, std::memory_order_release);
}

const FontMetrics& SystemFont() { return ActiveFont().metrics; }

std::unique_ptr<Font> EnlargedFont(const Font& font, int scale) {
    auto big = std::make_unique<Font>(font);
    for (Glyph& g : big->glyphs) {
        std::vector<uint8_t> coverage(static_cast<size_t>(g.width * scale) * static_cast<size_t>(g.rows * scale));
        for (int y = 0; y < g.rows * scale; ++y)
            for (int x = 0; x < g.width * scale; ++x)
                coverage[static_cast<size_t>(y) * static_cast<size_t>(g.width * scale) + static_cast<size_t>(x)] =
                    g.coverage[static_cast<size_t>(y / scale) * static_cast<size_t>(g.width) +
                               static_cast<size_t>(x / scale)];
        g.coverage.swap(coverage);
        g.left *= scale;
        g.top *= scale;
        g.width *= scale;
        g.rows *= scale;
        g.advance *= scale;
    }
    FontMetrics& m = big->metrics;
    m = FontMetrics{m.ascent * scale, m.descent * scale, m.lineHeight * scale, m.avgCharWidth * scale,
                    m.maxCharWidth * scale};
    big->underlineOffset *= scale;
    big->underlineThickness *= scale;
    MeasureInk(big.get());
    return big;
}

const Font& FontAtScale(int scale) {
    const Font& base = ActiveFont();
    if (scale <= 1) return base;
    struct Cache {
        std::mutex mutex;
        std::map<int, std::unique_ptr<Font>> fonts;
    };
    static Cache* cache = new Cache;  // drawn from until the very end
    std::lock_guard lock(cache->mutex);
    std::unique_ptr<Font>& font = cache->fonts[scale];
    if (!font) {
        const SystemFace& face = systemFace();
        const int pixels = kSystemFontPixels * scale;
        if (face.found && base.fromFace) {
            const std::string cacheFolder = FontCacheFolder();
            FontOrigin kept;
            font = ReadCachedFont(cacheFolder, pixels, &kept);
            if (font && (kept.face.path != face.origin.face.path || kept.face.index != face.origin.face.index))
                font.reset();
            std::string error;
            if (!font && (font = LoadFaceFont(face.origin.face.path, face.origin.face.index, pixels, &error)))
                WriteCachedFont(cacheFolder, pixels, *font, face.origin);
        }
        if (!font) font = EnlargedFont(base, scale);
    }
    return *font;
}

int CharAdvance(unsigned char byte) { return ActiveFont().glyphs[byte].advance; }

int TextWidth(const char* cp850, int length) {
    if (cp850 == nullptr || length <= 0) return 0;
    const int64_t w =
        RunWidth(ActiveFont(), reinterpret_cast<const unsigned char*>(cp850), static_cast<size_t>(length));
    return static_cast<int>(std::min<int64_t>(w, INT_MAX));
}

void DrawText(Surface& surface, const PelRect& clip, int x, int baselineY, const char* cp850, int length,
              uint32_t rgb) {
    if (cp850 == nullptr || length <= 0) return;
    DrawGlyphRun(ActiveFont(), surface, clip, x, baselineY, reinterpret_cast<const unsigned char*>(cp850),
                 static_cast<size_t>(length), rgb, kFullStrength);
}

int64_t RunWidth(const Font& font, const unsigned char* bytes, size_t count) {
    int64_t w = 0;
    // Advances are below 256, so the sum cannot overflow before it is clamped.
    for (size_t i = 0; i < count; ++i) {
        w += font.glyphs[bytes[i]].advance;
        if (w > INT_MAX) return INT_MAX;
    }
    return w;
}

void DrawGlyphRun(const Font& font, Surface& surface, const PelRect& clip, int64_t x, int64_t baselineY,
                  const unsigned char* bytes, size_t count, uint32_t rgb, int strength) {
    const int k = surface.scale();
    // The run is laid out by `font`; its glyphs come at the surface's
    // resolution (a font of a test's own is only placed, not enlarged).
    const Font& glyphs = k > 1 && &font == &ActiveFont() ? FontAtScale(k) : font;
    const PelRect c = Intersect(surface.toDevice(Intersect(clip, surface.logicalBounds())), surface.bounds());
    if (c.empty() || bytes == nullptr || strength <= 0) return;
    strength = std::min(strength, kFullStrength);
    rgb &= 0xFFFFFFu;
    int64_t pen = x;  // logical
    const int64_t baseline = baselineY * k;
    for (size_t i = 0; i < count; ++i) {
        // Nothing right of the clip can reach back into it.
        if (pen * k + glyphs.minLeft >= c.x1) break;
        const Glyph& g = glyphs.glyphs[bytes[i]];
        const int64_t gx = pen * k + g.left;
        const int64_t gy = baseline - g.top;
        pen += font.glyphs[bytes[i]].advance;
        const int64_t x0 = Clamp64(gx, c.x0, c.x1), x1 = Clamp64(gx + g.width, c.x0, c.x1);
        const int64_t y0 = Clamp64(gy, c.y0, c.y1), y1 = Clamp64(gy + g.rows, c.y0, c.y1);
        for (int64_t y = y0; y < y1; ++y) {
            uint32_t* row = surface.row(static_cast<int>(y));
            const uint8_t* cov = g.coverage.data() + static_cast<size_t>(y - gy) * static_cast<size_t>(g.width);
            for (int64_t px = x0; px < x1; ++px) {
                const int alpha = cov[px - gx] * strength / kFullStrength;
                if (alpha == 0) continue;
                row[px] = alpha >= 255 ? rgb : Blend(row[px], rgb, alpha);
            }
        }
    }
}

void BlendRect(Surface& surface, const PelRect& r, uint32_t rgb, int strength) {
    const PelRect c = Intersect(surface.toDevice(r), surface.bounds());
    if (c.empty() || strength <= 0) return;
    const int alpha = std::min(255, 255 * strength / kFullStrength);
    rgb &= 0xFFFFFFu;
    for (int y = c.y0; y < c.y1; ++y) {
        uint32_t* row = surface.row(y);
        for (int px = c.x0; px < c.x1; ++px) row[px] = alpha >= 255 ? rgb : Blend(row[px], rgb, alpha);
    }
}

}  // namespace vpm::text
