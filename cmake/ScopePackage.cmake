# The Debian package (cpack -G DEB in the build folder). Its run-time dependencies come from the
# libraries the program links (dpkg-shlibdeps); only what the program loads at run time without
# linking it is named here: Qt's X11 platform plugin, its SVG icon engine, the fallback icon theme,
# Mesa's drivers for the OpenGL views and xdg-utils for opening files in other programs.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumivora)
set(CPACK_PACKAGE_VENDOR "Scope Imaging")
# The maintainer's contact, as the package's Maintainer field and the changelog's signature name it.
set(SCOPE_PACKAGE_MAINTAINER "Scope Imaging <packages@scopeimaging.com>" CACHE STRING
    "Maintainer of the Debian package: name <address>")
set(CPACK_PACKAGE_CONTACT "${SCOPE_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${SCOPE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Imaging for microscope and telescope cameras")
# Debian's description lines stay under 80 columns (CPack indents each by one space).
set(CPACK_PACKAGE_DESCRIPTION [=[
Live video and camera control, snapshots, time lapse and recording,
calibrated measurements with reports, image processing, stitching, focus
stacking, HDR, live stacking, counting and plots, and image, FITS, SER and
TFT files. Two configurations: Lumivora (microscopes) and Lumivora Astro.]=])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6svg6, breeze-icon-theme, libgl1-mesa-dri, xdg-utils")
# Help > Help Contents opens the user manual, a PDF file, in the desktop's viewer.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "evince | okular | qpdfview | pdf-viewer")
set(CPACK_STRIP_FILES ON)
include(CPack)
