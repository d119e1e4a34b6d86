# "cpack -G DEB" in a build folder makes tessaly_VERSION_amd64.deb of what
# "cmake --install" puts in place, under /usr whatever the build's own
# install prefix. scripts/package makes it from a clean Release build;
# tests/package checks it.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tessaly)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Tessaly developers")
set(CPACK_PACKAGE_CONTACT "Tessaly developers <tessaly@lanternfly.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer and converter for CorelDRAW drawings")
set(CPACK_PACKAGE_DESCRIPTION
  "Tessaly opens CorelDRAW drawings (.cdr) and Corel Presentation Exchange
files (.cmx) and shows every page with zoom
and panning, and saves them as PDF or SVG. Its batch window and the
tessaly-convert command convert many drawings without a display, and
tessaly-thumbnailer gives file managers previews of .cdr and .cmx files.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TESSALY_HOMEPAGE_URL}")
# The libraries come from the programs themselves (dpkg-shlibdeps); what
# they open at run time without linking it is named here: the fonts the page
# writer asks for, fontconfig and HarfBuzz that measure its text (and that
# tessaly-convert --info opens itself), and the MIME database that knows
# .cdr files.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "fonts-liberation2, fonts-crosextra-carlito, fonts-crosextra-caladea, fonts-symbola, fonts-dancingscript, fonts-wqy-microhei, libfontconfig1, libharfbuzz0b, shared-mime-info")
# Menus, icons and the MIME association are refreshed by the triggers of
# desktop-file-utils and hicolor-icon-theme; no maintainer scripts needed.
# Printing hands the PDF to CUPS through lp (cups-client); without it the
# print dialog still prints to a file.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "desktop-file-utils, hicolor-icon-theme, cups-client")

include(CPack)
