// The resources of a test binary that has no compiled ones: the dialog
// templates its tests put there.
#include <map>
#include <mutex>

#include "dialog_program.h"

namespace dlgtest {

namespace {

std::mutex mutex;
std::map<USHORT, std::vector<uint8_t>> templates;
std::vector<vpm::ResourceEntry> entries;
vpm::ResourceTable table;

}  // namespace

void SetResourceTemplate(USHORT id, const vpm::DialogTemplateDef& def) {
    std::lock_guard lock(mutex);
    templates[id] = EncodeTemplate(def);
    entries.clear();
    for (const auto& [tid, bytes] : templates)
        entries.push_back(vpm::ResourceEntry{RT_DIALOG, tid, bytes.data(), bytes.size()});
    table = vpm::ResourceTable{entries.data(), entries.size()};
}

const vpm::ResourceTable* Resources() {
    std::lock_guard lock(mutex);
    return &table;
}

}  // namespace dlgtest

extern "C" const vpm::ResourceTable* VpmProgramResources() { return dlgtest::Resources(); }
