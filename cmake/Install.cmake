# The version, the program's identity on the desktop, what `cmake --install`
# puts where, and the Debian package (`scripts/package`).

include(GNUInstallDirs)

# The id the desktop knows the program by: desktop entry, icon and metadata are
# named after it, and the program tells Qt the same (platform/sys/Version).
set(STAVRIX_APP_ID org.stavrix.stavrix)
# The release PROJECT_VERSION names, for the metadata and the package changelog.
set(STAVRIX_RELEASE_DATE 2026-12-13)
set(STAVRIX_RELEASE_DATE_RFC2822 "Sun, 13 Dec 2026 12:00:00 +0000")
set(STAVRIX_MAINTAINER "Stavrix-Entwickler <entwickler@stavrix.org>")

option(STAVRIX_DEBIAN "Install the Debian package's own documents (README.Debian, copyright, changelog)" OFF)

set_source_files_properties(${CMAKE_SOURCE_DIR}/src/platform/sys/Version.cpp PROPERTIES
  COMPILE_DEFINITIONS "STAVRIX_VERSION=\"${PROJECT_VERSION}\";STAVRIX_APP_ID=\"${STAVRIX_APP_ID}\"")

set(STAVRIX_ICON_SIZES 16 24 32 48 64 128 256)
set(STAVRIX_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/stavrix)
set(packaging ${CMAKE_SOURCE_DIR}/packaging)
set(generated ${CMAKE_BINARY_DIR}/packaging)

# The icon built into the windowed program, for its windows.
if(TARGET stavrix_qt)
  set(icon_pngs)
  foreach(size ${STAVRIX_ICON_SIZES})
    list(APPEND icon_pngs ${CMAKE_SOURCE_DIR}/data/icons/stavrix-${size}.png)
  endforeach()
  qt_add_resources(stavrix_qt stavrix_icons PREFIX /icons BASE ${CMAKE_SOURCE_DIR}/data/icons FILES ${icon_pngs})
endif()

install(TARGETS stavrix-cli stavrix-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
set(man_pages stavrix-cli stavrix-sim)

if(TARGET stavrix)
  install(TARGETS stavrix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  list(APPEND man_pages stavrix)
  configure_file(${packaging}/stavrix.desktop.in ${generated}/${STAVRIX_APP_ID}.desktop @ONLY)
  configure_file(${packaging}/stavrix.metainfo.xml.in ${generated}/${STAVRIX_APP_ID}.metainfo.xml @ONLY)
  install(FILES ${generated}/${STAVRIX_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
  install(FILES ${generated}/${STAVRIX_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
  install(FILES ${CMAKE_SOURCE_DIR}/data/icons/stavrix.svg
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps RENAME ${STAVRIX_APP_ID}.svg)
  foreach(size ${STAVRIX_ICON_SIZES})
    install(FILES ${CMAKE_SOURCE_DIR}/data/icons/stavrix-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps RENAME ${STAVRIX_APP_ID}.png)
  endforeach()
endif()

# The nightly collection as systemd user units, installed but not enabled. The
# user manager also looks below share/ of /usr, /usr/local and ~/.local.
set(STAVRIX_SYSTEMD_USER_DIR ${CMAKE_INSTALL_DATAROOTDIR}/systemd/user CACHE STRING
    "Where the systemd user units of the nightly collection go")
# The service names the program by the prefix given at install time
# (cmake --install --prefix), not the one configured.
install(CODE "
  file(READ \"${packaging}/systemd/stavrix-collect.service.in\" unit)
  string(REPLACE \"@STAVRIX_BINDIR@\" \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\" unit \"\${unit}\")
  file(WRITE \"${generated}/systemd/stavrix-collect.service\" \"\${unit}\")
")
install(FILES ${generated}/systemd/stavrix-collect.service ${packaging}/systemd/stavrix-collect.timer
        DESTINATION ${STAVRIX_SYSTEMD_USER_DIR})

# Manual pages, with the version filled in, compressed as Debian keeps them.
set(man_gz)
foreach(page ${man_pages})
  configure_file(${packaging}/man/${page}.1 ${generated}/man/${page}.1 @ONLY)
  add_custom_command(OUTPUT ${generated}/man/${page}.1.gz
    COMMAND gzip -9nc ${generated}/man/${page}.1 > ${generated}/man/${page}.1.gz
    DEPENDS ${generated}/man/${page}.1 VERBATIM)
  list(APPEND man_gz ${generated}/man/${page}.1.gz)
endforeach()
add_custom_target(stavrix_manpages ALL DEPENDS ${man_gz})
install(FILES ${man_gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The user guide with its pictures.
install(FILES ${CMAKE_SOURCE_DIR}/docs/Anleitung.md DESTINATION ${STAVRIX_DOCDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/bilder DESTINATION ${STAVRIX_DOCDIR} FILES_MATCHING PATTERN "*.png")

if(STAVRIX_DEBIAN)
  configure_file(${packaging}/debian/changelog.in ${generated}/debian/changelog @ONLY)
  add_custom_command(OUTPUT ${generated}/debian/changelog.gz
    COMMAND gzip -9nc ${generated}/debian/changelog > ${generated}/debian/changelog.gz
    DEPENDS ${generated}/debian/changelog VERBATIM)
  add_custom_target(stavrix_changelog ALL DEPENDS ${generated}/debian/changelog.gz)
  install(FILES ${packaging}/debian/README.Debian ${packaging}/debian/copyright ${generated}/debian/changelog.gz
          DESTINATION ${STAVRIX_DOCDIR})
endif()

# The installed tree, checked as a desktop and `man` will see it.
add_test(NAME install-tree COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-install
         ${CMAKE_BINARY_DIR} ${PROJECT_VERSION} ${STAVRIX_APP_ID})

# The Debian package: stavrix_VERSION_ARCH.deb, its library dependencies found
# by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME stavrix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${STAVRIX_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "field terminal for hydrological data loggers")
# The long description below the summary line; CPack indents it and marks the
# empty line as a paragraph break.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Stavrix talks to the data loggers of measuring stations (water level,
discharge, water quality, weather) over a serial cable or a modem: it reads
momentary values, downloads the stored measurements into raw data files,
records manual control measurements, shows the data as a table and a graph,
exports them as a table, and reads, edits and sends a logger's parameters.

The package holds the program with windows (stavrix), the same functions for
scripts (stavrix-cli) and a logger simulator (stavrix-sim). The user
interface is German.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt finds its display plugins at run time, out of sight of dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
