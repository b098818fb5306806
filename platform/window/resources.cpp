// Looks a resource up in the table the resource compiler generated.
#include "platform/window/resources.h"

namespace vpm {

bool FindResource(USHORT type, USHORT id, const uint8_t** data, size_t* size) {
    // Weak: a binary linked without compiled resources has none to find.
    if (!VpmProgramResources) return false;
    const ResourceTable* table = VpmProgramResources();
    if (!table || !table->entries) return false;
    for (size_t i = 0; i < table->count; ++i) {
        const ResourceEntry& e = table->entries[i];
        if (e.type != type || e.id != id || !e.data) continue;
        if (data) *data = e.data;
        if (size) *size = e.size;
        return true;
    }
    return false;
}

}  // namespace vpm
