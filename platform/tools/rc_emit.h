// Writes the compiled resources as a C++ source file: one byte array per
// resource and the table the program finds them through.
#pragma once

#include <string>
#include <vector>

#include "rc_binary.h"

namespace vrc {

std::string EmitCppSource(const std::vector<CompiledResource>& resources, const std::string& scriptName);

}  // namespace vrc
