/*
 * Keeps one rendered font per pixel size in a binary file and rebuilds it from there.
 * WriteCachedFont lays values out through Writer, and ReadCachedFont takes them back through
 * Reader in exactly that order; the file has no field names, so the two must change together.
 * Before the metrics and glyphs come the environment settings and the paths the rendering depended
 * on, each path with its stat state, which the reader compares with the present state. A mismatch,
 * short data or an out-of-range value ends in a null font, while a failed write simply leaves no
 * new entry.
 */
#include "platform/graphics/font_cache.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include <sys/stat.h>
#include <unistd.h>
#include FT_FREETYPE_H

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <string_view>

namespace vpm::text {

namespace {

// Bumped whenever what a file holds, or how a rendering is made, changes.
constexpr std::string_view kMagic = "VRTFONT1";
// Far beyond any real entry: a file claiming more is damaged.
constexpr size_t kMostFileBytes = 16u << 20;
// These limits keep a damaged length or count from driving a huge allocation or a long loop before
// the data itself runs out.
constexpr uint32_t kMostStringBytes = 4096;
constexpr uint32_t kMostWitnesses = 1u << 16;
constexpr int32_t kMostGlyphSide = 4096;
constexpr int32_t kMostOffset = 1 << 16;

// What fontconfig reads from the environment to find its configuration,
// to expand "~" and the XDG folders in it, and to choose the languages a
// match prefers.
constexpr const char* kEnvironment[] = {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "HOME",
                                        "XDG_CONFIG_HOME", "XDG_DATA_HOME",   "XDG_DATA_DIRS",      "FC_LANG",
                                        "LC_ALL",          "LC_CTYPE",        "LANG",               "LANGUAGE"};

// A path's state: a change of content or of what the name points at
// changes one of these.
struct Signature {
    bool exists = false;
    uint64_t device = 0, inode = 0;
    int64_t size = 0, modifiedSeconds = 0, modifiedNanoseconds = 0;
    bool operator==(const Signature&) const = default;
};

// A path that cannot be examined gives the default signature, so one that was missing at writing
// and is still missing compares equal, while one that has since appeared does not. stat follows
// symbolic links, so repointing a link shows up as another inode.
Signature SignatureOf(const std::string& path) {
    struct stat st {};
    Signature s;
    if (::stat(path.c_str(), &st) != 0) return s;
    s.exists = true;
    s.device = static_cast<uint64_t>(st.st_dev);
    s.inode = static_cast<uint64_t>(st.st_ino);
    s.size = static_cast<int64_t>(st.st_size);
    s.modifiedSeconds = static_cast<int64_t>(st.st_mtim.tv_sec);
    s.modifiedNanoseconds = static_cast<int64_t>(st.st_mtim.tv_nsec);
    return s;
}

// The file a symbol of ours or of a library was loaded from.
std::string FileOf(const void* symbol) {
    Dl_info info{};
    if (dladdr(symbol, &info) == 0 || info.dli_fname == nullptr) return {};
    return info.dli_fname;
}

// What every rendering depends on besides its origin: this program and
// the libraries that found and rendered the face.
std::vector<std::string> CommonWitnesses() {
    // The order is fixed: the program, then the FreeType library, then the fontconfig one. The
    // reader compares the stored list position by position, and a path that cannot be found is
    // left out, which changes the count.
    std::vector<std::string> paths;
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) paths.push_back(self.string());
    for (const void* symbol : {reinterpret_cast<const void*>(&FT_Init_FreeType),
                               reinterpret_cast<const void*>(&FcConfigCreate)}) {
        std::string file = FileOf(symbol);
        if (!file.empty()) paths.push_back(std::move(file));
    }
    return paths;
}

// Appends values in the machine's own byte order, field by field, so no struct padding reaches the
// file.
class Writer {
public:
    void bytes(const void* data, size_t n) {
        if (n > 0) out_.append(static_cast<const char*>(data), n);
    }
    void u8(uint8_t v) { bytes(&v, 1); }
    void u32(uint32_t v) { bytes(&v, sizeof v); }
    void i32(int32_t v) { bytes(&v, sizeof v); }
    void u64(uint64_t v) { bytes(&v, sizeof v); }
    void i64(int64_t v) { bytes(&v, sizeof v); }
    // The length goes first and no terminator follows, so an empty string is four zero bytes.
    void text(std::string_view s) {
        u32(static_cast<uint32_t>(s.size()));
        bytes(s.data(), s.size());
    }
    const std::string& data() const { return out_; }

private:
    std::string out_;
};

// Reads what Writer wrote; any read past the end, or a value out of its
// range, leaves it failed for good.
class Reader {
public:
    explicit Reader(std::string_view in) : in_(in) {}
    bool ok() const { return ok_; }
    bool atEnd() const { return ok_ && at_ == in_.size(); }
    bool bytes(void* out, size_t n) {
        // Compares with what is left instead of adding n to at_, which could wrap for a large n;
        // at_ never passes the size, so the subtraction cannot.
        if (!ok_ || in_.size() - at_ < n) return ok_ = false;
        if (n > 0) std::memcpy(out, in_.data() + at_, n);
        at_ += n;
        return true;
    }
    uint8_t u8() { return get<uint8_t>(); }
    uint32_t u32() { return get<uint32_t>(); }
    // An out-of-range value is still returned, only with the reader marked failed. Callers must
    // ask ok() before using it as a size.
    int32_t i32(int32_t lo, int32_t hi) {
        const int32_t v = get<int32_t>();
        if (v < lo || v > hi) ok_ = false;
        return v;
    }
    uint64_t u64() { return get<uint64_t>(); }
    int64_t i64() { return get<int64_t>(); }
    std::string text() {
        const uint32_t n = u32();
        // The length is checked before the string is allocated, since four damaged bytes could ask
        // for almost 4 GiB.
        if (!ok_ || n > kMostStringBytes) {
            ok_ = false;
            return {};
        }
        std::string s(n, '\0');
        bytes(s.data(), n);
        return s;
    }

private:
    template <typename T>
    T get() {
        // Stays zero when the read fails, so a failed reader hands out zeros, not indeterminate
        // values.
        T v{};
        bytes(&v, sizeof v);
        return v;
    }
    std::string_view in_;
    size_t at_ = 0;
    bool ok_ = true;
};

void WriteSignature(Writer& w, const Signature& s) {
    w.u8(s.exists ? 1 : 0);
    w.u64(s.device);
    w.u64(s.inode);
    w.i64(s.size);
    w.i64(s.modifiedSeconds);
    w.i64(s.modifiedNanoseconds);
}

// After a failed read this equals the signature of a missing path, so a match means nothing until
// ok() is checked as well.
Signature ReadSignature(Reader& r) {
    Signature s;
    s.exists = r.u8() != 0;
    s.device = r.u64();
    s.inode = r.u64();
    s.size = r.i64();
    s.modifiedSeconds = r.i64();
    s.modifiedNanoseconds = r.i64();
    return s;
}

std::string EntryPath(const std::string& folder, int pixelSize) {
    return folder + "/font-" + std::to_string(pixelSize) + ".bin";
}

std::optional<std::string> FileText(const std::string& path) {
    // Not blocking: a pipe put in its place must not hold the start up.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    std::optional<std::string> text;
    // Only a regular file has a size that can be relied on here, and the cap is tested before the
    // buffer is allocated.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<size_t>(st.st_size) <= kMostFileBytes) {
        std::string bytes(static_cast<size_t>(st.st_size), '\0');
        size_t got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        // A file that shrank after fstat ends the loop early and counts as unreadable.
        if (got == bytes.size()) text = std::move(bytes);
    }
    ::close(fd);
    return text;
}

}  // namespace

// Relative or empty values are passed over, so the cache never lands under the current directory.
std::string FontCacheFolder() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache != nullptr && cache[0] == '/') return std::string(cache) + "/vortane";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return std::string(home) + "/.cache/vortane";
    return {};
}

std::unique_ptr<Font> ReadCachedFont(const std::string& folder, int pixelSize, FontOrigin* origin) {
    if (folder.empty()) return nullptr;
    const std::optional<std::string> file = FileText(EntryPath(folder, pixelSize));
    if (!file) return nullptr;
    Reader r(*file);
    std::string magic(kMagic.size(), '\0');
    if (!r.bytes(magic.data(), magic.size()) || magic != kMagic) return nullptr;
    // With pixelSize as both bounds, any other stored size fails the reader.
    if (r.i32(pixelSize, pixelSize) != pixelSize || !r.ok()) return nullptr;

    for (const char* name : kEnvironment) {
        const bool wasSet = r.u8() != 0;
        // The text is read even for an unset variable, because the writer stores an empty one
        // there. The flag keeps unset and set-but-empty apart.
        const std::string value = r.text();
        const char* now = std::getenv(name);
        if (!r.ok() || wasSet != (now != nullptr) || (now != nullptr && value != now)) return nullptr;
    }
    FontOrigin read;
    read.face.path = r.text();
    read.face.index = r.i32(0, std::numeric_limits<int32_t>::max());
    // The program and libraries of this start must be those it was made by.
    const std::vector<std::string> common = CommonWitnesses();
    const uint32_t commonCount = r.u32();
    if (!r.ok() || commonCount != common.size()) return nullptr;
    for (const std::string& path : common) {
        // The operands run left to right, consuming the path and then its signature. ok() comes
        // last because data cut off after the path would otherwise match a path that is missing
        // now.
        if (r.text() != path || !(ReadSignature(r) == SignatureOf(path)) || !r.ok()) return nullptr;
    }
    const uint32_t witnessCount = r.u32();
    if (!r.ok() || witnessCount > kMostWitnesses) return nullptr;
    for (uint32_t i = 0; i < witnessCount; ++i) {
        std::string path = r.text();
        const Signature was = ReadSignature(r);
        if (!r.ok() || !(was == SignatureOf(path))) return nullptr;
        read.witnesses.push_back(std::move(path));
    }

    auto font = std::make_unique<Font>();
    font->fromFace = true;
    FontMetrics& m = font->metrics;
    // The bounds also keep heights and average width from being zero. The order is that of the
    // writer's metrics loop.
    m.ascent = r.i32(1, kMostGlyphSide);
    m.descent = r.i32(0, kMostGlyphSide);
    m.lineHeight = r.i32(1, 3 * kMostGlyphSide);
    m.avgCharWidth = r.i32(1, kMostGlyphSide);
    m.maxCharWidth = r.i32(0, kMostGlyphSide);
    font->underlineOffset = r.i32(0, kMostGlyphSide);
    font->underlineThickness = r.i32(1, kMostGlyphSide);
    for (Glyph& g : font->glyphs) {
        g.left = r.i32(-kMostOffset, kMostOffset);
        g.top = r.i32(-kMostOffset, kMostOffset);
        g.width = r.i32(0, kMostGlyphSide);
        g.rows = r.i32(0, kMostGlyphSide);
        g.advance = r.i32(0, kMostOffset);
        // Must come before the resize: a damaged width of -1 is returned as it stands and would
        // become an enormous size_t.
        if (!r.ok()) return nullptr;
        // The coverage length is not stored but follows from the box: 8 wide and 16 rows means 128
        // entries. A font to be written must therefore hold exactly width times rows, or all later
        // glyphs are read shifted.
        g.coverage.resize(static_cast<size_t>(g.width) * static_cast<size_t>(g.rows));
        if (!r.bytes(g.coverage.data(), g.coverage.size())) return nullptr;
    }
    // Bytes left over mean the layout was not the expected one, so the entry is refused even
    // though each value passed.
    if (!r.atEnd()) return nullptr;
    MeasureInk(font.get());
    // Filled only on success; a refused entry leaves the caller's origin untouched.
    if (origin != nullptr) *origin = std::move(read);
    return font;
}

void WriteCachedFont(const std::string& folder, int pixelSize, const Font& font, const FontOrigin& origin) {
    // Only renderings of a real face are kept, which is why the reader can set fromFace without
    // storing it.
    if (folder.empty() || !font.fromFace) return;
    Writer w;
    w.bytes(kMagic.data(), kMagic.size());
    w.i32(pixelSize);
    for (const char* name : kEnvironment) {
        const char* value = std::getenv(name);
        w.u8(value != nullptr ? 1 : 0);
        w.text(value != nullptr ? value : "");
    }
    w.text(origin.face.path);
    w.i32(origin.face.index);
    const std::vector<std::string> common = CommonWitnesses();
    w.u32(static_cast<uint32_t>(common.size()));
    for (const std::string& path : common) {
        w.text(path);
        WriteSignature(w, SignatureOf(path));
    }
    w.u32(static_cast<uint32_t>(origin.witnesses.size()));
    for (const std::string& path : origin.witnesses) {
        // The reader refuses strings this long, so such an entry would be useless. Nothing has
        // touched the disk yet, so returning leaves any old entry in place.
        if (path.size() > kMostStringBytes) return;
        w.text(path);
        WriteSignature(w, SignatureOf(path));
    }
    const FontMetrics& m = font.metrics;
    for (int v : {m.ascent, m.descent, m.lineHeight, m.avgCharWidth, m.maxCharWidth, font.underlineOffset,
                  font.underlineThickness})
        w.i32(v);
    for (const Glyph& g : font.glyphs) {
        for (int v : {g.left, g.top, g.width, g.rows, g.advance}) w.i32(v);
        w.bytes(g.coverage.data(), g.coverage.size());
    }

    // Written aside and renamed into place: a reader sees the old entry or
    // the whole new one, never a part.
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return;
    // Made in the same folder because rename cannot cross file systems. mkostemp replaces the X's
    // in this string, which then names the file to rename or unlink.
    std::string temporary = folder + "/.font-XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return;
    const std::string& bytes = w.data();
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    // close stands first so that the descriptor is released even after a short write; its own
    // failure also counts as a failed write.
    const bool written = ::close(fd) == 0 && done == bytes.size();
    // A failed write skips the rename, so the old entry survives, and either failure removes the
    // temporary file.
    if (!written || ::rename(temporary.c_str(), EntryPath(folder, pixelSize).c_str()) != 0)
        ::unlink(temporary.c_str());
}

}  // namespace vpm::text
