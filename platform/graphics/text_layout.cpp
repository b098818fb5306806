#include "platform/graphics/text_layout.h"

#include <algorithm>

#include "platform/win.h"

namespace vpm::text {

namespace {

bool IsLineEnd(unsigned char b) { return b == '\r' || b == '\n'; }
bool IsBlank(unsigned char b) { return b == ' '; }

std::vector<ShownChar> ShownChars(const unsigned char* text, int length, bool mnemonic) {
    std::vector<ShownChar> out;
    out.reserve(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i) {
        const unsigned char b = text[i];
        if (!mnemonic || b != '~') {
            out.push_back({b, false, i});
            continue;
        }
        // "~~" shows one tilde; a "~" before a line end or at the end hides
        // itself and marks nothing.
        if (i + 1 < length && text[i + 1] == '~') {
            out.push_back({'~', false, i});
            ++i;
        } else if (i + 1 < length && !IsLineEnd(text[i + 1])) {
            out.push_back({text[i + 1], true, i});
            ++i;
        }
    }
    return out;
}

struct Broken {
    size_t end;   // chars of the line: [begin, end)
    size_t next;  // where the following line starts
    int64_t width;
};

// One line from begin: with wrapping, whole words while they fit, blanks at
// the break belonging to no line.
Broken BreakLine(const Font& font, const std::vector<ShownChar>& chars, size_t begin, int64_t maxWidth, bool wrap) {
    auto advance = [&](size_t i) -> int64_t { return font.glyphs[chars[i].byte].advance; };
    const size_t n = chars.size();
    size_t end = begin;
    int64_t width = 0;
    size_t i = begin;
    while (i < n && !IsLineEnd(chars[i].byte)) {
        size_t j = i;
        int64_t blanks = 0;
        while (j < n && IsBlank(chars[j].byte)) blanks += advance(j++);
        size_t k = j;
        int64_t word = 0;
        while (k < n && !IsBlank(chars[k].byte) && !IsLineEnd(chars[k].byte)) word += advance(k++);
        if (!wrap || width + blanks + word <= maxWidth) {
            width += blanks + word;
            end = k;
            i = k;
            continue;
        }
        if (k == j) {
            // Only blanks left before the line's end: they show nothing.
            i = k;
            break;
        }
        if (end > begin) return Broken{end, j, width};
        // The line's first word alone is too wide: as much of it as fits,
        // and at least one character so that every line makes progress.
        size_t m = begin;
        int64_t w = 0;
        while (m < k && (m == begin || w + advance(m) <= maxWidth)) w += advance(m++);
        return Broken{m, m, w};
    }
    size_t next = i;
    if (next < n && IsLineEnd(chars[next].byte)) {
        const bool crlf = chars[next].byte == '\r' && next + 1 < n && chars[next + 1].byte == '\n';
        next += crlf ? 2 : 1;
    }
    return Broken{end, next, width};
}

// Floor division, so an overhanging line is centred on both sides alike.
int64_t HalfOf(int64_t v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }

}  // namespace

TextLayout LayOutText(const Font& font, const unsigned char* text, int length, int64_t width, int64_t height,
                      unsigned flags) {
    TextLayout layout;
    if (text == nullptr || length < 0) length = 0;
    width = std::max<int64_t>(0, width);
    height = std::max<int64_t>(0, height);
    layout.chars = ShownChars(text, length, (flags & DT_MNEMONIC) != 0);

    const bool wrap = (flags & DT_WORDBREAK) != 0;
    const int64_t lineHeight = std::max(1, font.metrics.lineHeight);
    const int64_t maxLines = wrap ? std::max<int64_t>(1, height / lineHeight) : 1;
    size_t pos = 0;
    size_t next = 0;
    do {
        const Broken b = BreakLine(font, layout.chars, pos, width, wrap);
        TextLine line;
        line.begin = pos;
        line.end = b.end;
        line.width = b.width;
        layout.lines.push_back(line);
        next = b.next;
        pos = b.next;
    } while (pos < layout.chars.size() && static_cast<int64_t>(layout.lines.size()) < maxLines);
    layout.consumed = next < layout.chars.size() ? layout.chars[next].source : length;

    const int64_t block = static_cast<int64_t>(layout.lines.size()) * lineHeight;
    int64_t top = 0;
    if (flags & DT_VCENTER) {
        top = HalfOf(height - block);
    } else if (flags & DT_BOTTOM) {
        top = height - block;
    }
    layout.y0 = top;
    layout.y1 = top + block;
    bool first = true;
    for (TextLine& line : layout.lines) {
        if (flags & DT_CENTER) {
            line.x = HalfOf(width - line.width);
        } else if (flags & DT_RIGHT) {
            line.x = width - line.width;
        }
        line.top = top;
        top += lineHeight;
        layout.x0 = first ? line.x : std::min(layout.x0, line.x);
        layout.x1 = first ? line.x + line.width : std::max(layout.x1, line.x + line.width);
        first = false;
    }
    return layout;
}

}  // namespace vpm::text
