// Window classes: a name (or a predefined class number, the WC_* pseudo
// pointers) mapped to a window procedure, a class style and the size of the
// window words.
#pragma once

#include <string>

#include "platform/win.h"

namespace vpm {

struct WindowClass {
    PFNWP proc = nullptr;
    ULONG style = 0;
    USHORT windowData = 0;
};

// The class number of a WC_* pseudo pointer, or 0 for a real string.
unsigned PredefinedClassNumber(PCSZ className);

bool RegisterWindowClass(PCSZ className, PFNWP proc, ULONG style, USHORT windowData);
// False for a class that was never registered (or a null name).
bool LookupWindowClass(PCSZ className, WindowClass* out);
void ClearWindowClasses();

}  // namespace vpm
