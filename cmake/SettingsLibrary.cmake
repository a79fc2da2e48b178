# inih, which reads the player's settings file. Native builds take Debian's
# libinih-dev; the Windows and web builds find the same header and library,
# built from Debian's source package, in their library prefix
# (scripts/windows/build-libs.sh, scripts/web/build-libs.sh).
#
# Defines stickpuff::inih.

find_path(STICKPUFF_INIH_INCLUDE_DIR ini.h REQUIRED)
find_library(STICKPUFF_INIH_LIBRARY NAMES inih REQUIRED)
if(NOT TARGET stickpuff::inih)
  add_library(stickpuff::inih UNKNOWN IMPORTED)
  set_target_properties(stickpuff::inih PROPERTIES
    IMPORTED_LOCATION "${STICKPUFF_INIH_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${STICKPUFF_INIH_INCLUDE_DIR}")
endif()
