// The command line that starts a program of this build as a test's child:
// the program itself, or in a cross build the emulator and then the program
// (the kernel would refuse to run it directly).
#pragma once

#include <sstream>
#include <string>
#include <vector>

inline std::vector<std::string> ChildCommand(const std::string& program) {
    std::vector<std::string> words;
#ifdef VORTANE_CHILD_EMULATOR
    std::istringstream emulator(VORTANE_CHILD_EMULATOR);
    for (std::string word; emulator >> word;) words.push_back(word);
#endif
    words.push_back(program);
    return words;
}
