// Reads a resource script:
//
//   MENU id BEGIN items END
//     items:  MENUITEM "text", id [, style [, attribute]]
//             MENUITEM SEPARATOR
//             SUBMENU "text", id [, style [, attribute]] BEGIN items END
//   DLGTEMPLATE id BEGIN
//     DIALOG "text", id, x, y, cx, cy, style [, frame-creation flags] BEGIN
//       CONTROL "text", id, x, y, cx, cy, class, style
//     END
//   END
//   DLGINCLUDE id "file name"
//
// BEGIN/END may be written { }. Numbers and names combine with '|'; names
// come from #define lines (of the script or an #include'd header) or are the
// platform's constants. Adjacent strings join. A class is a WC_* name or a
// class name in quotes. Nothing is implied: a control's style is exactly the
// expression written.
#pragma once

#include <string>
#include <vector>

#include "rc_model.h"
#include "rc_preprocessor.h"

namespace vrc {

struct ParseOptions {
    std::vector<std::string> includeDirs;
    FileReader reader = ReadFileFromDisk;
};

// Throws RcError at the first fault. filesRead, if given, receives every
// file the script pulled in (for dependency tracking).
Script ParseScript(const std::string& path, const ParseOptions& options,
                   std::vector<std::string>* filesRead = nullptr);

}  // namespace vrc
