# Installation and the Debian package.
#
# What a desktop user gets: the two programs in bin, a desktop entry and
# AppStream metainfo under one reverse-DNS id, and the icon in the hicolor
# theme under that same id, so that the menu, the software centre and the
# window all find one another. No config.ini is installed: the viewer reads
# it beside its executable and runs with its defaults when there is none.
#
# The companion parleydeck-cli has its own install rule in src/cli.

set(PARLEYDECK_PACKAGING_DIR "${PROJECT_SOURCE_DIR}/packaging")
set(PARLEYDECK_ICON_DIR "${PROJECT_SOURCE_DIR}/resources/icons")
set(PARLEYDECK_ICON_SIZES 16 24 32 48 64 128 256)

if(TARGET parleydeck)
  install(TARGETS parleydeck RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
else()
  message(WARNING "There is no parleydeck target: the package will lack the viewer")
endif()

# The desktop entry and the metainfo carry the id (PARLEYDECK_APP_ID, set in
# the top CMakeLists.txt) in their names and inside.
configure_file("${PARLEYDECK_PACKAGING_DIR}/parleydeck.desktop.in"
               "${CMAKE_CURRENT_BINARY_DIR}/packaging/${PARLEYDECK_APP_ID}.desktop" @ONLY)
configure_file("${PARLEYDECK_PACKAGING_DIR}/parleydeck.metainfo.xml.in"
               "${CMAKE_CURRENT_BINARY_DIR}/packaging/${PARLEYDECK_APP_ID}.metainfo.xml" @ONLY)
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/packaging/${PARLEYDECK_APP_ID}.desktop"
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/packaging/${PARLEYDECK_APP_ID}.metainfo.xml"
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)

# The metainfo lists releases by hand, with their dates and notes; a new
# project() version without its entry there would describe the wrong release.
file(READ "${PARLEYDECK_PACKAGING_DIR}/parleydeck.metainfo.xml.in" _pd_metainfo)
set(PARLEYDECK_RELEASE_VERSION
    "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}")
string(FIND "${_pd_metainfo}" "<release version=\"${PARLEYDECK_RELEASE_VERSION}\"" _pd_release_at)
if(_pd_release_at EQUAL -1)
  message(WARNING "packaging/parleydeck.metainfo.xml.in has no release "
                  "entry for version ${PARLEYDECK_RELEASE_VERSION}")
endif()
unset(_pd_metainfo)
unset(_pd_release_at)

# Icons: the drawn PNGs where there is one for a size, otherwise the SVG
# rendered at build time, so every size shows the same picture. Without the
# SVG the build goes on without icons, and the package check reports them.
set(_pd_rendered_icons)
set(_pd_icon_sizes ${PARLEYDECK_ICON_SIZES})
if(NOT EXISTS "${PARLEYDECK_ICON_DIR}/parleydeck.svg")
  message(WARNING "resources/icons/parleydeck.svg is missing: no icon will be installed")
  set(_pd_icon_sizes)
endif()
foreach(size IN LISTS _pd_icon_sizes)
  set(png "${PARLEYDECK_ICON_DIR}/parleydeck-${size}.png")
  if(NOT EXISTS "${png}")
    find_program(PARLEYDECK_RSVG_CONVERT rsvg-convert)
    if(NOT PARLEYDECK_RSVG_CONVERT)
      message(WARNING "rsvg-convert (librsvg2-bin) is missing: no ${size}x${size} icon "
                      "will be installed; scripts/install-deps.sh installs it")
      continue()
    endif()
    set(png "${CMAKE_CURRENT_BINARY_DIR}/icons/parleydeck-${size}.png")
    add_custom_command(OUTPUT "${png}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/icons"
      COMMAND ${PARLEYDECK_RSVG_CONVERT} --width=${size} --height=${size}
              --output=${png} "${PARLEYDECK_ICON_DIR}/parleydeck.svg"
      DEPENDS "${PARLEYDECK_ICON_DIR}/parleydeck.svg"
      COMMENT "Rendering the ${size}x${size} icon"
      VERBATIM)
    list(APPEND _pd_rendered_icons "${png}")
  endif()
  install(FILES "${png}" RENAME "${PARLEYDECK_APP_ID}.png"
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
if(_pd_rendered_icons)
  add_custom_target(parleydeck_icons ALL DEPENDS ${_pd_rendered_icons})
endif()
if(_pd_icon_sizes)
  install(FILES "${PARLEYDECK_ICON_DIR}/parleydeck.svg" RENAME "${PARLEYDECK_APP_ID}.svg"
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps)
endif()
unset(_pd_rendered_icons)
unset(_pd_icon_sizes)

# The release the package is for, and its version.
include(${CMAKE_CURRENT_LIST_DIR}/PackageRelease.cmake)

# The manual pages, the copyright file and the changelogs.
include(${CMAKE_CURRENT_LIST_DIR}/PackageDocuments.cmake)

# The .deb. Its library dependencies are computed from the binaries by
# dpkg-shlibdeps on the release it is built on (Qt, libzip and libdeflate
# for export archives, simdjson for the UTF-8 check, and cmark-gfm's two
# libraries for the companion's HTML pages, each under that release's
# package name; the package check makes sure they are there); what
# it cannot see is added by
# hand: a font with Japanese glyphs, a colour emoji font, Qt's platform
# plugins, without which the window cannot open, and Qt's translations,
# which give the dialogs' own texts in Japanese.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "parleydeck")
set(CPACK_PACKAGE_VENDOR "Parleydeck developers")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
    "Parleydeck opens the JSON export file of a chat account and shows its
conversations: the list of titles, the messages of the chosen one and the
tree of its branches. It searches every conversation at once.
.
The package also holds parleydeck-cli, which prints the same lists,
transcripts and search results in a terminal.")
set(PARLEYDECK_PACKAGE_MAINTAINER "Parleydeck developers <parleydeck@example.org>"
    CACHE STRING "Maintainer field of the Debian package")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_NAME "parleydeck")
set(CPACK_DEBIAN_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_DEBIAN_PACKAGE_RELEASE "${PARLEYDECK_DEBIAN_REVISION}")
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PARLEYDECK_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-cjk, fonts-noto-color-emoji, qt6-qpa-plugins, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
