// Reading a script or header from disk: only regular files, and only up to a
// size no real script comes near, so a mistaken name (a folder, a device, a
// pipe, a huge file) is refused with a reason instead of read without end.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace vrc {

// Scripts and headers are a few KiB; everything they can describe fits in
// resources of at most 64 KiB each (their sizes are 16-bit). 4 MiB is far
// beyond any real script, yet small enough to read at once, and refuses
// quickly the large file a wrong #include would pull in.
inline constexpr size_t kMaxSourceFileBytes = 4u << 20;

enum class ReadStatus {
    Read,      // *contents holds the whole file
    Missing,   // no such file: an #include looks in the next place
    Unusable,  // it is there but cannot be used; *problem says why
};

// Reads a whole file, or says why not.
using FileReader = std::function<ReadStatus(const std::string& path, std::string* contents, std::string* problem)>;

// Reads from the file system: regular files (or links to them) of at most
// kMaxSourceFileBytes bytes.
ReadStatus ReadFileFromDisk(const std::string& path, std::string* contents, std::string* problem);

}  // namespace vrc
