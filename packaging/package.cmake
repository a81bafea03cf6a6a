# The Debian package, made by `cpack -G DEB` in a build folder configured for /usr
# (scripts/package makes one): the program, its country file, the manual page, the bash
# completion, the README and the notices of the licences.

set(MIRU_PACKAGE_MAINTAINER "miru maintainers <maintainers@users.noreply.c-seed-6c42b831.example>"
    CACHE STRING "The Maintainer of the Debian package")

# The package's version is the newest entry of its changelog: "miru (1.0~beta-1) unstable; ...".
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/changelog changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^miru \\(([^-)]+)-([^)]+)\\) ")
  message(FATAL_ERROR "packaging/changelog does not begin with \"miru (VERSION-REVISION) \"")
endif()
set(CPACK_DEBIAN_PACKAGE_VERSION ${CMAKE_MATCH_1})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${CMAKE_MATCH_2})
set(CPACK_PACKAGE_VERSION ${CMAKE_MATCH_1})

find_program(GZIP gzip)
if(GZIP)
  add_custom_command(
    OUTPUT changelog.Debian.gz
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=${GZIP} -DARGS=-9n -DIN=${CMAKE_CURRENT_LIST_DIR}/changelog
            -DOUT=changelog.Debian.gz -P ${PROJECT_SOURCE_DIR}/cmake/filter.cmake
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/changelog)
  add_custom_target(miru_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/changelog.Debian.gz)
  install(FILES ${CMAKE_BINARY_DIR}/changelog.Debian.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
install(FILES README.md ${CMAKE_CURRENT_LIST_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME miru)
set(CPACK_PACKAGE_CONTACT ${MIRU_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${MIRU_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "contest logger for the Portugal Day DX Contest")
set(CPACK_PACKAGE_DESCRIPTION
    "A full-screen, keyboard-driven contest logger for Portuguese (CT) stations,
single operator, multi-band SSB, on an 80 x 25 colour text screen. It resolves
each call's country, scores points and per-band multipliers, warns of
duplicates, keeps the claimed score and writes every contact to disk at once.
It exports ADIF, Cabrillo and the printed log, and can follow the radio's band
through Hamlib.")
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS hamradio-files)
# Hamlib is loaded only for a rig, ALSA and libsndfile only for a voice message, so the shared
# libraries do not name them: recommend the packages that hold the libraries the program loads.
find_program(DPKG_QUERY dpkg-query)
foreach(loaded HAMLIB ALSA SNDFILE)
  if(MIRU_${loaded}_SONAME AND MIRU_${loaded}_SO AND DPKG_QUERY)
    get_filename_component(loaded_dir ${MIRU_${loaded}_SO} DIRECTORY)
    execute_process(COMMAND ${DPKG_QUERY} -S ${loaded_dir}/${MIRU_${loaded}_SONAME}
                    OUTPUT_VARIABLE loaded_owner ERROR_QUIET)
    if(loaded_owner MATCHES "^([^:,]+)")
      string(APPEND CPACK_DEBIAN_PACKAGE_RECOMMENDS ", ${CMAKE_MATCH_1}")
    endif()
  endif()
endforeach()
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# Checked when cpack runs: the program names its installed country file by the prefix it was
# configured with, and a package without its manual page is not what Debian expects.
set(CPACK_MIRU_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_MIRU_MAN_PAGE "${MIRU_MAN_PAGE}")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack_checks.cmake)
include(CPack)
