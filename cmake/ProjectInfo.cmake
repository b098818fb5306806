# Who and what the program is, for the files that describe it to desktops,
# software centres and package managers. One place, so that the desktop
# file, the metainfo, the manual and the package agree.
set(VORTANE_APP_ID "org.vortane.Vortane")
set(VORTANE_HOMEPAGE "https://vortane.org" CACHE STRING "The project's web site, without a trailing slash")
set(VORTANE_MAINTAINER "Vortane maintainers <maintainers@vortane.org>" CACHE STRING "Package maintainer, as Name <address>")
# The SPDX identifier of the license in LICENSE (its text is repeated in
# data/debian/copyright.in, as Debian wants it).
set(VORTANE_LICENSE "MIT")
# The date of this release, for the metainfo, the manual and the Debian
# changelog.
set(VORTANE_RELEASE_DATE "2026-12-22")
