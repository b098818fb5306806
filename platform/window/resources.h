// The program's resources, compiled from res/ into the binary format of
// platform/base/resource_format.h and linked into the program as a table;
// looked up by type and id.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/resource_format.h"

namespace vpm {

// False when the program has no such resource. data and size may be null to
// ask only whether it exists; they are left alone when it does not.
bool FindResource(USHORT type, USHORT id, const uint8_t** data, size_t* size);

}  // namespace vpm
