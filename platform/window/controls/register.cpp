/*
 * Ties the three predefined class names to their window procedures, with no class style or extra
 * window bytes, so windows can be created by name.
 */
#include "platform/window/controls/register.h"

#include "platform/win.h"
#include "platform/window/controls/entry_field.h"
#include "platform/window/controls/push_button.h"
#include "platform/window/controls/static_text.h"

namespace vpm {

void RegisterControlClasses() {
    WinRegisterClass(0, WC_STATIC, StaticTextWndProc, 0, 0);
    WinRegisterClass(0, WC_ENTRYFIELD, EntryFieldWndProc, 0, 0);
    WinRegisterClass(0, WC_BUTTON, PushButtonWndProc, 0, 0);
}

}  // namespace vpm
