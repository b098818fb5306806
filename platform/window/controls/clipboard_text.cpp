#include "platform/window/controls/clipboard_text.h"

#include "platform/base/utf8.h"
#include "platform/graphics/text.h"

namespace vpm {

bool Utf8LineToCp850(const std::string& utf8, std::string* out) {
    std::string bytes;
    size_t pos = 0;
    while (pos < utf8.size()) {
        // A malformed sequence decodes as U+FFFD, which has no byte either.
        char32_t c = NextUtf8(utf8, &pos);
        if (c == U'\n' || c == U'\r') break;
        // Tabs and other control codes have bytes, but no place in a
        // one-line field.
        if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return false;
        int b = text::UnicodeToCp850(c);
        if (b < 0x20 || b > 0xFF) return false;
        bytes.push_back(static_cast<char>(b));
    }
    *out = std::move(bytes);
    return true;
}

}  // namespace vpm
