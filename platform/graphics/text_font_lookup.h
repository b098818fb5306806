// Finding the system face's file through fontconfig.
#pragma once

#include <string>

namespace vpm::text {

struct FontFile {
    std::string path;
    int index = 0;  // face index inside the file
};

// The best installed match for the sans-serif faces the system font prefers.
// False when fontconfig has no usable font at all.
bool FindSystemFontFile(FontFile* out);

}  // namespace vpm::text
