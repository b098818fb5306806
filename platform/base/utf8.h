// UTF-8 to and from code points.
#pragma once

#include <string>

namespace vpm {

void AppendUtf8(std::string& out, char32_t ch);
// Decodes the next character at pos and moves pos past it; a malformed
// sequence gives U+FFFD and moves by one byte.
char32_t NextUtf8(const std::string& s, size_t* pos);
// The length of s without a last character that was cut short (the start
// of a longer text); whatever else is malformed stays for NextUtf8.
size_t WholeUtf8Length(const std::string& s);

}  // namespace vpm
