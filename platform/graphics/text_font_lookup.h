// Finding the system face's file through fontconfig.
#pragma once

#include <string>
#include <vector>

struct _FcConfig;

namespace vpm::text {

struct FontFile {
    std::string path;
    int index = 0;  // face index inside the file
};

// The best installed match for the sans-serif faces the system font prefers.
// False when fontconfig has no usable font at all. With witnesses, also the
// paths whose change (or appearing) could change the match: the files of
// the configuration and their folders, the user's configuration and font
// folders, every font folder, the face file.
bool FindSystemFontFile(FontFile* out, std::vector<std::string>* witnesses = nullptr);

// The same match in a configuration of the caller's.
bool FindFontFileIn(_FcConfig* config, FontFile* out);

}  // namespace vpm::text
