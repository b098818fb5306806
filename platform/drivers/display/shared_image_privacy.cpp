#include "platform/drivers/display/shared_image_privacy.h"

#include <sys/shm.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace vpm::display {

std::vector<SharedSegment> ParseSharedSegments(const std::string& procText) {
    std::vector<SharedSegment> out;
    std::istringstream lines(procText);
    std::string line;
    std::getline(lines, line);  // the heading
    while (std::getline(lines, line)) {
        // key shmid perms size cpid ...; perms in octal.
        std::istringstream f(line);
        long long key = 0;
        SharedSegment s{};
        std::string perms;
        unsigned long long size = 0;
        if (!(f >> key >> s.id >> perms >> size >> s.creator)) continue;
        s.mode = static_cast<unsigned>(std::stoul(perms, nullptr, 8)) & 0777;
        out.push_back(s);
    }
    return out;
}

void KeepSharedImagesPrivate() {
    std::ifstream in("/proc/sysvipc/shm");
    if (!in) return;
    std::stringstream text;
    text << in.rdbuf();
    const int self = static_cast<int>(getpid());
    for (const SharedSegment& s : ParseSharedSegments(text.str())) {
        if (s.creator != self || (s.mode & 077) == 0) continue;
        shmid_ds ds{};
        if (shmctl(s.id, IPC_STAT, &ds) != 0) continue;
        ds.shm_perm.mode = static_cast<unsigned short>((ds.shm_perm.mode & ~0777u) | (s.mode & 0700));
        (void)shmctl(s.id, IPC_SET, &ds);
    }
}

}  // namespace vpm::display
