#include "platform/window/cp850_utf8.h"

#include "platform/base/utf8.h"
#include "platform/graphics/text.h"

namespace vpm {

std::string Cp850ToUtf8(const std::string& cp850) {
    std::string out;
    for (unsigned char b : cp850) AppendUtf8(out, text::Cp850ToUnicode(b));
    return out;
}

}  // namespace vpm
