# Cross-building for arm64 on a Debian x86-64 machine, with Debian's cross
# compiler (crossbuild-essential-arm64) and the multiarch :arm64 -dev
# packages:
#
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/Arm64Toolchain.cmake
#
# Programs built here that the build or the tests run (the resource
# compiler, the tests, the program itself in the end-to-end tests) run under
# qemu's user-mode emulator, started by hand: nothing is registered with the
# kernel. "-L /" makes qemu load the multiarch loader and C library of
# libc6:arm64 that the -dev packages' libraries were built against; the
# cross toolchain's own copy in /usr/aarch64-linux-gnu must not be mixed in
# (a threaded program then spins for ever).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "pkg-config of the target")

# The build and CTest run programs through qemu-arm64.sh, which lets a test
# that starts itself again (a death test) come back under qemu. A test that
# starts a program of the build as a child starts it through qemu itself
# (VORTANE_CHILD_EMULATOR): a script in between would run the host's shell
# with the child's environment, which may preload arm64 libraries.
find_program(VORTANE_QEMU_AARCH64 qemu-aarch64-static REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/qemu-arm64.sh --run)
set(VORTANE_CHILD_EMULATOR "${VORTANE_QEMU_AARCH64} -L /")

# Libraries and headers of the target only; programs of the host.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
