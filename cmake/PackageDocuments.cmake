# What Debian expects beside the programs: a manual page for each, the
# copyright file and the changelog, all under /usr/share and compressed as
# Debian's tools compress them (gzip -9n: the smallest file, and no time stamp
# so that two builds of one source give the same bytes).
#
# Each is made at build time from its one source:
#   parleydeck-cli.1  help2man over the built tool's --help and --version,
#                     with packaging/man/parleydeck-cli.h2m for the sections
#                     --help has no room for
#   parleydeck.1      scdoc over packaging/man/parleydeck.1.scd.in; the viewer
#                     reads no command line, so it has no --help to start from
#   copyright         packaging/copyright.in with the licence text of LICENSE
#   changelog.gz      packaging/changelog, in Debian's changelog format
#   changelog.Debian.gz  the entry of this build's Debian release (its
#                     version and codename, from PackageRelease.cmake)
# help2man and scdoc come from scripts/install-deps.sh; without them the build
# goes on without the pages, and the package check reports them missing.

set(_pd_docs_source "${PROJECT_SOURCE_DIR}/packaging")
set(_pd_docs_build "${CMAKE_CURRENT_BINARY_DIR}/package-documents")
set(_pd_changelog "${_pd_docs_source}/changelog")
file(MAKE_DIRECTORY "${_pd_docs_build}")
set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             "${_pd_changelog}" "${PROJECT_SOURCE_DIR}/LICENSE"
             "${_pd_docs_source}/copyright.in" "${_pd_docs_source}/man/parleydeck.1.scd.in")

find_program(PARLEYDECK_GZIP gzip REQUIRED)
find_program(PARLEYDECK_HELP2MAN help2man)
find_program(PARLEYDECK_SCDOC scdoc)
find_program(PARLEYDECK_PARSECHANGELOG dpkg-parsechangelog)

# The changelog's newest entry names the version being packaged; like the
# metainfo's release list it is written by hand, so a version bump without
# an entry is caught here.
file(STRINGS "${_pd_changelog}" _pd_changelog_head LIMIT_COUNT 1)
if(NOT _pd_changelog_head MATCHES "^parleydeck \\(${PROJECT_VERSION}\\) ")
  message(WARNING "packaging/changelog does not start with an entry for version "
                  "${PROJECT_VERSION}: '${_pd_changelog_head}'")
endif()

# The pages' dates are the release's date, not the build's.
set(_pd_docs_env)
if(PARLEYDECK_PARSECHANGELOG)
  execute_process(COMMAND "${PARLEYDECK_PARSECHANGELOG}" -l "${_pd_changelog}" -S Timestamp
                  OUTPUT_VARIABLE _pd_release_epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE _pd_parse_result)
  if(_pd_parse_result EQUAL 0 AND _pd_release_epoch MATCHES "^[0-9]+$")
    set(_pd_docs_env "SOURCE_DATE_EPOCH=${_pd_release_epoch}")
  else()
    message(WARNING "dpkg-parsechangelog cannot read packaging/changelog")
  endif()
endif()

set(_pd_docs_outputs)

# copyright: Debian's machine-readable format around the licence of LICENSE,
# whose first paragraphs (the title and the copyright line) the header
# already says in its own fields.
file(READ "${PROJECT_SOURCE_DIR}/LICENSE" _pd_license)
string(REGEX MATCH "Copyright \\(c\\) ([0-9, -]+) ([^\n]+)\n\n" _pd_notice "${_pd_license}")
if(NOT _pd_notice)
  message(FATAL_ERROR "LICENSE has no line 'Copyright (c) YEARS HOLDER'")
endif()
set(PARLEYDECK_COPYRIGHT_YEARS "${CMAKE_MATCH_1}")
set(PARLEYDECK_COPYRIGHT_HOLDER "${CMAKE_MATCH_2}")
string(FIND "${_pd_license}" "${_pd_notice}" _pd_notice_at)
string(LENGTH "${_pd_notice}" _pd_notice_length)
math(EXPR _pd_terms_at "${_pd_notice_at} + ${_pd_notice_length}")
string(SUBSTRING "${_pd_license}" ${_pd_terms_at} -1 _pd_terms)
string(STRIP "${_pd_terms}" _pd_terms)
# In the format a licence text is indented by one space, an empty line is " .".
string(REPLACE "\n\n" "\n.\n" _pd_terms "${_pd_terms}")
string(REPLACE "\n" "\n " PARLEYDECK_LICENSE_TEXT " ${_pd_terms}")
configure_file("${_pd_docs_source}/copyright.in" "${_pd_docs_build}/copyright" @ONLY)

# changelog.gz: the project's own changelog, which a package whose version
# has a Debian revision installs under that name.
add_custom_command(OUTPUT "${_pd_docs_build}/changelog.gz"
  COMMAND "${PARLEYDECK_GZIP}" -9n -c "${_pd_changelog}" > "${_pd_docs_build}/changelog.gz"
  DEPENDS "${_pd_changelog}"
  COMMENT "Compressing the changelog")
list(APPEND _pd_docs_outputs "${_pd_docs_build}/changelog.gz")

# changelog.Debian.gz: the package's own entry, naming the release it is
# built for, signed and dated as the project's newest entry, so that two
# builds for one release give the same bytes.
file(STRINGS "${_pd_changelog}" _pd_trailer REGEX "^ -- " LIMIT_COUNT 1)
if(NOT _pd_trailer MATCHES "^ -- .+>  .+$")
  message(FATAL_ERROR "packaging/changelog's newest entry has no ' -- NAME <MAIL>  DATE' line")
endif()
# Written only when it changes, so a rerun of CMake rebuilds nothing.
string(CONCAT _pd_entry
       "parleydeck (${PARLEYDECK_DEBIAN_VERSION}) ${PARLEYDECK_DEBIAN_CODENAME}; urgency=medium\n\n"
       "  * Parleydeck ${PROJECT_VERSION} built for ${PARLEYDECK_DEBIAN_RELEASE_NAME}.\n\n"
       "${_pd_trailer}\n")
file(CONFIGURE OUTPUT "${_pd_docs_build}/changelog.Debian" CONTENT "${_pd_entry}")
add_custom_command(OUTPUT "${_pd_docs_build}/changelog.Debian.gz"
  COMMAND "${PARLEYDECK_GZIP}" -9n -c "${_pd_docs_build}/changelog.Debian" > "${_pd_docs_build}/changelog.Debian.gz"
  DEPENDS "${_pd_docs_build}/changelog.Debian"
  COMMENT "Compressing the package's changelog entry")
list(APPEND _pd_docs_outputs "${_pd_docs_build}/changelog.Debian.gz")
unset(_pd_trailer)
unset(_pd_entry)

if(TARGET parleydeck-cli AND PARLEYDECK_HELP2MAN)
  set(_pd_cli_page "${_pd_docs_build}/parleydeck-cli.1")
  add_custom_command(OUTPUT "${_pd_cli_page}.gz"
    COMMAND ${CMAKE_COMMAND} -E env ${_pd_docs_env}
            "${PARLEYDECK_HELP2MAN}" --no-info --section=1
            "--include=${_pd_docs_source}/man/parleydeck-cli.h2m"
            "--output=${_pd_cli_page}" "$<TARGET_FILE:parleydeck-cli>"
    COMMAND "${PARLEYDECK_GZIP}" -9n -c "${_pd_cli_page}" > "${_pd_cli_page}.gz"
    DEPENDS parleydeck-cli "${_pd_docs_source}/man/parleydeck-cli.h2m"
    COMMENT "Writing the parleydeck-cli manual page")
  list(APPEND _pd_docs_outputs "${_pd_cli_page}.gz")
  install(FILES "${_pd_cli_page}.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
elseif(NOT PARLEYDECK_HELP2MAN)
  message(WARNING "help2man is missing: no parleydeck-cli manual page will be installed; "
                  "scripts/install-deps.sh installs it")
endif()

if(PARLEYDECK_SCDOC)
  set(_pd_viewer_page "${_pd_docs_build}/parleydeck.1")
  configure_file("${_pd_docs_source}/man/parleydeck.1.scd.in" "${_pd_viewer_page}.scd" @ONLY)
  add_custom_command(OUTPUT "${_pd_viewer_page}.gz"
    COMMAND ${CMAKE_COMMAND} -E env ${_pd_docs_env}
            "${PARLEYDECK_SCDOC}" < "${_pd_viewer_page}.scd" > "${_pd_viewer_page}"
    COMMAND "${PARLEYDECK_GZIP}" -9n -c "${_pd_viewer_page}" > "${_pd_viewer_page}.gz"
    DEPENDS "${_pd_viewer_page}.scd"
    COMMENT "Writing the parleydeck manual page")
  list(APPEND _pd_docs_outputs "${_pd_viewer_page}.gz")
  install(FILES "${_pd_viewer_page}.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  message(WARNING "scdoc is missing: no parleydeck manual page will be installed; "
                  "scripts/install-deps.sh installs it")
endif()

add_custom_target(parleydeck_package_documents ALL DEPENDS ${_pd_docs_outputs})

set(_pd_package_doc_dir "${CMAKE_INSTALL_DATAROOTDIR}/doc/parleydeck")
install(FILES "${_pd_docs_build}/copyright" "${_pd_docs_build}/changelog.gz"
              "${_pd_docs_build}/changelog.Debian.gz"
        DESTINATION "${_pd_package_doc_dir}")

unset(_pd_license)
unset(_pd_terms)
unset(_pd_docs_outputs)
