# inih, which reads the player's settings file. Native builds take Debian's
# libinih-dev. The Windows and web builds look for the same header and
# library in their library prefix (scripts/windows/build-libs.sh,
# scripts/web/build-libs.sh); a prefix without inih makes a game that reads
# no settings file, says so, and keeps nothing (src/settings/without_inih/).
#
# Defines stickpuff::inih (an empty target without inih) and
# STICKPUFF_SETTINGS_READER, the source file that reads settings.

find_path(STICKPUFF_INIH_INCLUDE_DIR ini.h)
find_library(STICKPUFF_INIH_LIBRARY NAMES inih)
add_library(stickpuff_inih INTERFACE)
add_library(stickpuff::inih ALIAS stickpuff_inih)
if(STICKPUFF_INIH_INCLUDE_DIR AND STICKPUFF_INIH_LIBRARY)
  target_include_directories(stickpuff_inih INTERFACE ${STICKPUFF_INIH_INCLUDE_DIR})
  target_link_libraries(stickpuff_inih INTERFACE ${STICKPUFF_INIH_LIBRARY})
  set(STICKPUFF_SETTINGS_READER ${CMAKE_CURRENT_LIST_DIR}/../src/settings/settings_reader.cpp)
elseif(NOT CMAKE_CROSSCOMPILING)
  message(FATAL_ERROR "inih is missing: install Debian's libinih-dev (scripts/install-deps.sh)")
else()
  message(WARNING "inih is not in the library prefix: this build reads no settings file")
  set(STICKPUFF_SETTINGS_READER ${CMAKE_CURRENT_LIST_DIR}/../src/settings/without_inih/settings_reader.cpp)
endif()
