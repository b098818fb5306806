// Dialogs made from templates: what WinDlgBox does, in parts the tests
// can reach with templates of their own.
#pragma once

#include "platform/win.h"
#include "platform/window/resources.h"

namespace vpm {

// The dialog of the program's template `id` (resource type RT_DIALOG),
// created and initialised but not yet shown; 0 when there is no such
// template or it does not parse.
HWND LoadDialog(HWND parent, HWND owner, PFNWP proc, USHORT id, PVOID createParams);

HWND CreateDialogFromTemplate(HWND parent, HWND owner, PFNWP proc, const DialogTemplateDef& def, PVOID createParams);

// Creates and runs the dialog modally, as WinDlgBox does with a template
// from the resources.
USHORT DialogBoxFromTemplate(HWND parent, HWND owner, PFNWP proc, const DialogTemplateDef& def, PVOID createParams);

}  // namespace vpm
