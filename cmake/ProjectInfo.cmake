# Who and what the program is, for the files that describe it to desktops,
# software centres and package managers. One place, so that the desktop
# file, the metainfo, the manual and the package agree.
set(VORTANE_APP_ID "org.vortane.Vortane")
set(VORTANE_HOMEPAGE "https://vortane.org" CACHE STRING "The project's web site, without a trailing slash")
set(VORTANE_MAINTAINER "Vortane maintainers <maintainers@vortane.org>" CACHE STRING "Package maintainer, as Name <address>")
# No license has been chosen yet. LicenseRef-proprietary is the SPDX way of
# saying "all rights reserved"; replace it with the chosen SPDX identifier
# (and the text in data/debian/copyright.in) once there is one.
set(VORTANE_LICENSE "LicenseRef-proprietary")
# The date of this release, for the metainfo, the manual and the Debian
# changelog.
set(VORTANE_RELEASE_DATE "2026-12-22")
