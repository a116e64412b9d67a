# The Debian release the package is built for: the one the build runs on.
# Its library dependencies are computed there (dpkg-shlibdeps), so a package
# installs on that release only, and its version says which release that is,
# as Debian's packages built for a stable release do (1.0.0.0-1~deb12u1 for
# Debian 12, 1.0.0.0-1~deb13u1 for Debian 13): the packages of two releases
# never share a version, and the newer release's sorts higher, so upgrading
# the system upgrades the package too.
#
# Sets PARLEYDECK_DEBIAN_REVISION (the part after the project's version),
# PARLEYDECK_DEBIAN_VERSION, PARLEYDECK_DEBIAN_CODENAME and
# PARLEYDECK_DEBIAN_RELEASE_NAME ("Debian 13 (trixie)").

cmake_host_system_information(RESULT _pd_os_id QUERY DISTRIB_ID)
cmake_host_system_information(RESULT _pd_os_number QUERY DISTRIB_VERSION_ID)
cmake_host_system_information(RESULT _pd_os_codename QUERY DISTRIB_VERSION_CODENAME)
if(_pd_os_id STREQUAL "debian" AND _pd_os_number MATCHES "^[0-9]+$" AND _pd_os_codename)
  set(PARLEYDECK_DEBIAN_REVISION "1~deb${_pd_os_number}u1")
  set(PARLEYDECK_DEBIAN_CODENAME "${_pd_os_codename}")
  set(PARLEYDECK_DEBIAN_RELEASE_NAME "Debian ${_pd_os_number} (${_pd_os_codename})")
else()
  # Testing, unstable or a system built on Debian: no stable release to name.
  message(WARNING "Not a Debian stable release ('${_pd_os_id}' '${_pd_os_number}'): "
                  "the package's version names none")
  set(PARLEYDECK_DEBIAN_REVISION "1")
  set(PARLEYDECK_DEBIAN_CODENAME "unstable")
  set(PARLEYDECK_DEBIAN_RELEASE_NAME "Debian")
endif()
set(PARLEYDECK_DEBIAN_VERSION "${PROJECT_VERSION}-${PARLEYDECK_DEBIAN_REVISION}")
unset(_pd_os_id)
unset(_pd_os_number)
unset(_pd_os_codename)
