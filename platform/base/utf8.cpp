/*
 * Converts code points to UTF-8 and back, with U+FFFD standing in for anything that is not a
 * character in either direction. Text that arrives in pieces can first be cut with
 * WholeUtf8Length, so that a character split at its end is not decoded as malformed. NextUtf8
 * reads its first byte unchecked, so callers keep the position below the string's size.
 */
#include "platform/base/utf8.h"

namespace vpm {

void AppendUtf8(std::string& out, char32_t ch) {
    if (ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) ch = 0xFFFD;
    if (ch < 0x80) {
        out += static_cast<char>(ch);
    } else if (ch < 0x800) {
        out += static_cast<char>(0xC0 | (ch >> 6));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        // U+20AC comes here and gives E2 82 AC: the top 4 bits, then two groups of 6.
        out += static_cast<char>(0xE0 | (ch >> 12));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (ch >> 18));
        out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    }
}

size_t WholeUtf8Length(const std::string& s) {
    size_t lead = s.size();
    size_t following = 0;
    // Steps back over at most three continuation bytes, the most a character has, to find the lead
    // byte. For 61 E2 82 lead stops at 2 with following at 1; E2 announces 3 bytes but 2 are
    // there, so the result is 1.
    while (lead > 0 && following < 3 && (static_cast<unsigned char>(s[lead - 1]) & 0xC0) == 0x80) {
        --lead;
        ++following;
    }
    if (lead == 0) return s.size();
    const auto b = static_cast<unsigned char>(s[lead - 1]);
    const size_t length = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 1;
    return following + 1 < length ? lead - 1 : s.size();
}

char32_t NextUtf8(const std::string& s, size_t* pos) {
    size_t i = *pos;
    unsigned char b0 = static_cast<unsigned char>(s[i]);
    int extra;
    char32_t ch;
    if (b0 < 0x80) {
        *pos = i + 1;
        return b0;
    } else if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        ch = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        ch = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        ch = b0 & 0x07;
    } else {
        *pos = i + 1;
        return 0xFFFD;
    }
    // A three-byte lead at index 4 needs index 6, so a size of 6 is too short.
    if (i + static_cast<size_t>(extra) >= s.size()) {
        *pos = i + 1;
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; k++) {
        unsigned char b = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
        if ((b & 0xC0) != 0x80) {
            *pos = i + 1;
            return 0xFFFD;
        }
        ch = (ch << 6) | (b & 0x3F);
    }
    // The smallest code point for each number of continuation bytes: C0 80 decodes to 0, below
    // 0x80, and is refused.
    static const char32_t minimum[] = {0, 0x80, 0x800, 0x10000};
    *pos = i + 1 + static_cast<size_t>(extra);
    // Overlong forms and surrogates are not characters.
    if (ch < minimum[extra] || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return 0xFFFD;
    return ch;
}

}  // namespace vpm
