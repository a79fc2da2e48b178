# inih, which reads the player's settings file: Debian's libinih-dev in a
# native build; the Windows build finds the same library, built from Debian's
# source, in its library prefix (scripts/windows/build-libs.sh). The page keeps
# its settings in the browser's storage, never in a file, and reads none.
#
# Defines stickpuff::inih (empty for the page) and STICKPUFF_SETTINGS_READER,
# the source file that reads settings files (none for the page).

add_library(stickpuff_inih INTERFACE)
add_library(stickpuff::inih ALIAS stickpuff_inih)
if(EMSCRIPTEN)
  set(STICKPUFF_SETTINGS_READER "")
  return()
endif()
find_path(STICKPUFF_INIH_INCLUDE_DIR ini.h)
find_library(STICKPUFF_INIH_LIBRARY NAMES inih)
if(NOT STICKPUFF_INIH_INCLUDE_DIR OR NOT STICKPUFF_INIH_LIBRARY)
  if(CMAKE_CROSSCOMPILING)
    message(FATAL_ERROR "inih is not in the library prefix: build it with scripts/windows/build-libs.sh")
  endif()
  message(FATAL_ERROR "inih is missing: install Debian's libinih-dev (scripts/install-deps.sh)")
endif()
target_include_directories(stickpuff_inih INTERFACE ${STICKPUFF_INIH_INCLUDE_DIR})
target_link_libraries(stickpuff_inih INTERFACE ${STICKPUFF_INIH_LIBRARY})
set(STICKPUFF_SETTINGS_READER ${CMAKE_CURRENT_LIST_DIR}/../src/settings/settings_reader.cpp)
