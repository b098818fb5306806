# The drawing runs compute with a 64-bit significand (x87 long double) and
# round to double only where a value is stored. A target whose long double
# is anything else would draw other points, so the build stops there.
include(CheckCXXSourceCompiles)
check_cxx_source_compiles("
  #include <limits>
  static_assert(std::numeric_limits<long double>::digits == 64, \"\");
  int main() { return 0; }" VORTANE_HAS_64BIT_SIGNIFICAND)
if(NOT VORTANE_HAS_64BIT_SIGNIFICAND)
  message(FATAL_ERROR
    "This target's long double does not have a 64-bit significand (x87 double-extended). "
    "The drawing runs need exactly that arithmetic; build on x86-64 or x86 instead.")
endif()

# Keep the compiler from changing the arithmetic: no fused multiply-add and
# no value-changing optimisations. (-frounding-math is set only where code
# changes the rounding mode: GCC 12 mis-initialises some static tables
# under it.)
add_compile_options(-ffp-contract=off -fno-fast-math)
