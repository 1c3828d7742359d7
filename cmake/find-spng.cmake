# libspng, the PNG decoder, as the imported target Spng::Spng.
# Linux: Debian's libspng-dev (a shared library that brings zlib itself).
# Windows and the browser edition: the static library scripts/windows-deps.sh or
# scripts/web-deps.sh builds from Debian's sources, with the zlib built beside it; SPNG_STATIC
# tells spng.h not to import its functions from a DLL.
find_path(PIXANOTE_SPNG_INCLUDE_DIR spng.h REQUIRED)
if(WIN32 OR EMSCRIPTEN)
  find_library(PIXANOTE_SPNG_LIBRARY NAMES spng_static spng REQUIRED)
  find_library(PIXANOTE_ZLIB_LIBRARY NAMES z zlibstatic zlib REQUIRED)
  add_library(Spng::Spng STATIC IMPORTED)
  set_target_properties(Spng::Spng PROPERTIES IMPORTED_LOCATION "${PIXANOTE_SPNG_LIBRARY}"
                        INTERFACE_INCLUDE_DIRECTORIES "${PIXANOTE_SPNG_INCLUDE_DIR}"
                        INTERFACE_COMPILE_DEFINITIONS SPNG_STATIC
                        INTERFACE_LINK_LIBRARIES "${PIXANOTE_ZLIB_LIBRARY}")
else()
  find_library(PIXANOTE_SPNG_LIBRARY NAMES spng REQUIRED)
  add_library(Spng::Spng UNKNOWN IMPORTED)
  set_target_properties(Spng::Spng PROPERTIES IMPORTED_LOCATION "${PIXANOTE_SPNG_LIBRARY}"
                        INTERFACE_INCLUDE_DIRECTORIES "${PIXANOTE_SPNG_INCLUDE_DIR}")
endif()
