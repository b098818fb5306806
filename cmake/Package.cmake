# The Debian package: `cpack -G DEB` in a build directory makes
# vortane_<version>-<release>_<arch>.deb of what `cmake --install` puts
# under /usr, plus the Debian changelog.
set(CPACK_PACKAGE_NAME vortane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Vortane maintainers")
set(CPACK_PACKAGE_CONTACT "${VORTANE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "draw the Hénon attractor, the Duffing oscillator and KAM curves")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${CMAKE_SOURCE_DIR}/data/debian/description)
set(CPACK_PACKAGE_HOMEPAGE_URL "${VORTANE_HOMEPAGE}/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Everything installed plus the component that only a package carries.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL vortane debian)
# A package holds no symbols and only the permissions Debian expects.
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_PACKAGE_NAME vortane)
# The package is of the architecture the program was built for, which in a
# cross build is not the machine's: Debian's name for the target's
# multiarch triplet (aarch64-linux-gnu is arm64). dpkg-shlibdeps then
# takes the dependencies from the libraries of that architecture, which it
# tells apart from the machine's own by their ELF headers.
if(CMAKE_CROSSCOMPILING)
  execute_process(COMMAND dpkg-architecture -t ${CMAKE_LIBRARY_ARCHITECTURE} -qDEB_HOST_ARCH
                  OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE
                  ERROR_QUIET COMMAND_ERROR_IS_FATAL ANY)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# A Debian revision makes the package non-native, with changelog.Debian.gz.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VORTANE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the binary links come from dpkg-shlibdeps. libsdl2-2.0-0
# itself depends on the X11, Wayland, PulseAudio and ALSA libraries behind
# the video and audio drivers it loads at run time, so they need no line
# here. The font is found through fontconfig at run time, which no linker
# sees.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
# Window borders on Wayland compositors that leave them to the client.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libdecor-0-plugin-1-cairo | libdecor-0-plugin-1")

include(CPack)
