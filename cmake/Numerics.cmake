# The drawing runs compute with a 64-bit significand (x87 double-extended)
# and round to double only where a value is stored. On x86 that is the
# hardware's long double; a target whose long double is anything else
# (arm64: binary128) computes the same format in software (draw/x87), and
# the build says which one it uses.
include(CheckCXXSourceCompiles)
check_cxx_source_compiles("
  #include <cfloat>
  static_assert(LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384, \"\");
  int main() { return 0; }" VORTANE_X87)
if(VORTANE_X87)
  message(STATUS "Drawing arithmetic: the x87's long double")
else()
  message(STATUS "Drawing arithmetic: double-extended in software (this long double is no x87's)")
endif()

# Keep the compiler from changing the arithmetic: no fused multiply-add and
# no value-changing optimisations. (-frounding-math is set only where code
# changes the rounding mode: GCC 12 mis-initialises some static tables
# under it.)
add_compile_options(-ffp-contract=off -fno-fast-math)
