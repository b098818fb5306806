// Finding the system face's file through fontconfig.
#pragma once

#include <string>

struct _FcConfig;

namespace vpm::text {

struct FontFile {
    std::string path;
    int index = 0;  // face index inside the file
};

// The best installed match for the sans-serif faces the system font prefers.
// False when fontconfig has no usable font at all.
bool FindSystemFontFile(FontFile* out);

// The same match in a configuration of the caller's.
bool FindFontFileIn(_FcConfig* config, FontFile* out);

}  // namespace vpm::text
