# Read by cpack before it makes a package of this build.
if(CPACK_GENERATOR STREQUAL "DEB")
  if(NOT CPACK_MIRU_INSTALL_PREFIX STREQUAL "/usr")
    message(FATAL_ERROR "this build is configured for ${CPACK_MIRU_INSTALL_PREFIX}, and its miru "
                        "would look for its country file there: configure a build with "
                        "-DCMAKE_INSTALL_PREFIX=/usr for the package (scripts/package does)")
  endif()
  if(NOT CPACK_MIRU_MAN_PAGE)
    message(FATAL_ERROR "this build has no manual page: install scdoc and configure again")
  endif()
endif()
