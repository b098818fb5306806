#include "platform/drivers/display/shared_image_privacy.h"

#include <sys/shm.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

// Read and parsed with the C library: a C++ stream would start the C++
// locale, whose facets are half a megabyte of the C++ library's pages that
// nothing else here touches.
namespace vpm::display {

std::vector<SharedSegment> ParseSharedSegments(const std::string& procText) {
    std::vector<SharedSegment> out;
    size_t at = procText.find('\n');  // past the heading
    while (at != std::string::npos && at + 1 < procText.size()) {
        const size_t start = at + 1;
        at = procText.find('\n', start);
        const std::string line = procText.substr(start, at == std::string::npos ? std::string::npos : at - start);
        // key shmid perms size cpid ...; perms in octal.
        long long key = 0;
        unsigned long long size = 0;
        SharedSegment s{};
        if (std::sscanf(line.c_str(), "%lld %d %o %llu %d", &key, &s.id, &s.mode, &size, &s.creator) != 5) continue;
        s.mode &= 0777;
        out.push_back(s);
    }
    return out;
}

void KeepSharedImagesPrivate() {
    std::FILE* in = std::fopen("/proc/sysvipc/shm", "re");
    if (!in) return;
    std::string text;
    char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;) text.append(chunk, n);
    std::fclose(in);
    const int self = static_cast<int>(getpid());
    for (const SharedSegment& s : ParseSharedSegments(text)) {
        if (s.creator != self || (s.mode & 077) == 0) continue;
        shmid_ds ds{};
        if (shmctl(s.id, IPC_STAT, &ds) != 0) continue;
        ds.shm_perm.mode = static_cast<unsigned short>((ds.shm_perm.mode & ~0777u) | (s.mode & 0700));
        (void)shmctl(s.id, IPC_SET, &ds);
    }
}

}  // namespace vpm::display
