# Read by cpack when it runs. An installed copy sits in a folder its users cannot write, so a
# package of a build that keeps its settings beside the executable could never save them.
if(CPACK_GENERATOR STREQUAL "DEB" AND NOT CPACK_PIXANOTE_USER_SETTINGS)
  message(FATAL_ERROR "The Debian package needs a build configured with "
                      "-DPIXANOTE_USER_SETTINGS=ON (settings in ~/.config/pixanote/).")
endif()
