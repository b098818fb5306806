// The system font's renderings kept between runs: finding the face through
// fontconfig and rendering its glyphs with FreeType takes a few
// milliseconds at every start, on the way to the first paint, and brings
// a megabyte of both libraries into memory; the same font read back from
// a file takes a fraction of a millisecond and neither library.
//
// A rendering is used again only while everything it came from is as it
// was: the files and folders that decided which face fontconfig picked
// (its configuration, the font folders, the face file), the settings in
// the environment that change the pick, this program and the libraries
// that rendered it. Anything changed, appeared or gone makes it stale, and
// the font is found and rendered again.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/text_font.h"
#include "platform/graphics/text_font_lookup.h"

namespace vpm::text {

// Where a rendering came from: the face, and the paths whose state it
// depends on besides those every rendering depends on.
struct FontOrigin {
    FontFile face;
    std::vector<std::string> witnesses;
};

// The user's cache folder for the program ($XDG_CACHE_HOME/vortane, or
// ~/.cache/vortane); empty when there is none.
std::string FontCacheFolder();

// The rendering of the face at pixelSize kept in folder, with where it came
// from; null when there is none or it is stale or damaged.
std::unique_ptr<Font> ReadCachedFont(const std::string& folder, int pixelSize, FontOrigin* origin);

// Keeps a face's rendering at pixelSize in folder (made if missing) for the
// next start. Best effort: a folder that cannot be written leaves it out.
void WriteCachedFont(const std::string& folder, int pixelSize, const Font& font, const FontOrigin& origin);

}  // namespace vpm::text
