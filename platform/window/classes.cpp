#include "platform/window/classes.h"

#include <cstdint>
#include <map>

#include "platform/window/wm.h"

namespace vpm {

namespace {

std::map<std::string, WindowClass>& named() {
    static std::map<std::string, WindowClass> m;
    return m;
}

std::map<unsigned, WindowClass>& numbered() {
    static std::map<unsigned, WindowClass> m;
    return m;
}

// Anything below this is not a pointer a caller could have made a string
// at; such values are refused instead of read.
constexpr uintptr_t kLowestStringAddress = 0x10000;

}  // namespace

unsigned PredefinedClassNumber(PCSZ className) {
    uintptr_t v = reinterpret_cast<uintptr_t>(className);
    if ((v & ~uintptr_t{0xFFFF}) == uintptr_t{0xFFFF0000u}) return static_cast<unsigned>(v & 0xFFFF);
    return 0;
}

bool RegisterWindowClass(PCSZ className, PFNWP proc, ULONG style, USHORT windowData) {
    if (!className || !proc) return false;
    WindowClass c{proc, style, windowData};
    if (unsigned n = PredefinedClassNumber(className)) {
        numbered()[n] = c;
        return true;
    }
    if (reinterpret_cast<uintptr_t>(className) < kLowestStringAddress || !*className) return false;
    // Registering a name again replaces the procedure, as the program may
    // do for its own classes.
    named()[className] = c;
    return true;
}

bool LookupWindowClass(PCSZ className, WindowClass* out) {
    if (!className) return false;
    if (unsigned n = PredefinedClassNumber(className)) {
        auto it = numbered().find(n);
        if (it == numbered().end()) return false;
        *out = it->second;
        return true;
    }
    if (reinterpret_cast<uintptr_t>(className) < kLowestStringAddress) return false;
    auto it = named().find(className);
    if (it == named().end()) return false;
    *out = it->second;
    return true;
}

void ClearWindowClasses() {
    named().clear();
    numbered().clear();
}

}  // namespace vpm

BOOL WinRegisterClass(HAB, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle, USHORT cbWindowData) {
    if (!vpm::wm::OnMainThread()) return FALSE;
    return vpm::RegisterWindowClass(pszClassName, pfnWndProc, flStyle, cbWindowData) ? TRUE : FALSE;
}
