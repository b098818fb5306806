// SDL 2.26 makes the shared-memory images of X11 window surfaces readable
// and writable by every user (shmget with mode 0777): another user could
// attach one by its id and read or change the window's pels. Once the X
// server has attached a segment, nobody else needs it: ours are turned to
// the owner alone after each new window surface.
#pragma once

#include <string>
#include <vector>

namespace vpm::display {

struct SharedSegment {
    int id;
    unsigned mode;  // permission bits
    int creator;    // pid
};

// The segments listed in /proc/sysvipc/shm's text.
std::vector<SharedSegment> ParseSharedSegments(const std::string& procText);

// Takes the group's and others' permissions off the segments this process
// created. Cheap; main thread.
void KeepSharedImagesPrivate();

}  // namespace vpm::display
