# The hardening a Debian package is expected to have, for the builds that
# may be packaged: checked libc calls where the compiler knows buffer sizes,
# and a read-only GOT. Sanitizer builds check more than this on their own,
# and _FORTIFY_SOURCE would only get in their way.
if(NOT VORTANE_SANITIZE)
  add_compile_definitions($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
