// Lays the parsed resources out in the platform's binary resource formats:
// dialog templates (DLGTEMPLATE header, one DLGTITEM per window, the text
// area), menu templates (the layout documented in
// platform/base/resource_format.h) and the dialog-include record.
#pragma once

#include <cstdint>
#include <vector>

#include "rc_model.h"

namespace vrc {

struct CompiledResource {
    uint16_t type = 0;
    uint16_t id = 0;
    std::vector<uint8_t> bytes;
};

// Each throws RcError (at the resource's line) if the result would not fit
// the format's 16-bit sizes and offsets.
std::vector<uint8_t> EncodeDialog(const Dialog& dialog);
std::vector<uint8_t> EncodeMenu(const Menu& menu);
std::vector<uint8_t> EncodeDlgInclude(const DlgInclude& include);

// Every resource of the script, in script order.
std::vector<CompiledResource> CompileScript(const Script& script);

}  // namespace vrc
