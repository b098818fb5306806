// What the null drivers were asked to do at shutdown, for tests: which
// driver closed, in which order, on which thread.
#pragma once

#include <string>
#include <thread>
#include <vector>

namespace vpm {

struct DriverClose {
    std::string driver;  // "audio" or "display"
    std::thread::id thread;
};

void RecordDriverClose(const std::string& driver);
std::vector<DriverClose> DriverCloses();
void ClearDriverCloses();

}  // namespace vpm
