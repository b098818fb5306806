// Checks of rules that the graphics layer's callers must keep (a surface's
// lock held by the thread that touches its pels, a row inside its surface,
// a read view asked for with no fill waiting): in the test builds they end
// the process with the rule that was broken, where a broken rule would
// otherwise show, if at all, as a wrong pel much later. The sanitizer
// builds define VPM_CHECKED, and any build without NDEBUG has them too;
// a release build compiles them to nothing.
#pragma once

#if defined(VPM_CHECKED) || !defined(NDEBUG)
#define VPM_CHECKS 1
#else
#define VPM_CHECKS 0
#endif

namespace vpm::detail {
[[noreturn]] void CheckFailed(const char* rule, const char* file, int line);
}  // namespace vpm::detail

#if VPM_CHECKS
#define VPM_CHECK(rule) ((rule) ? void(0) : ::vpm::detail::CheckFailed(#rule, __FILE__, __LINE__))
#else
// Not evaluated, but still compiled: a check cannot rot in release builds.
#define VPM_CHECK(rule) ((void)sizeof(static_cast<bool>(rule)))
#endif
