# stickpuff-board, the leaderboard server: built with the game on Linux
# unless -DSTICKPUFF_BOARD=OFF; the web and Windows builds have no use for it.
# It needs libmicrohttpd, SQLite and libpq, which scripts/install-deps.sh
# installs with everything else the build needs, so a missing one stops the
# configure with the fix rather than leaving the board and its tests out
# unseen. The server's own code (HTTP, storage, the worker pool) is in
# src/board and knows nothing of the game but the verdict's words; the
# program here puts it together with the game that checks runs.
option(STICKPUFF_BOARD "Build the leaderboard server (Linux)" ON)
if(NOT STICKPUFF_BOARD OR EMSCRIPTEN OR NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
  return()
endif()

find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(STICKPUFF_MHD QUIET IMPORTED_TARGET libmicrohttpd>=0.9.71)
endif()
find_package(SQLite3 QUIET)
find_package(PostgreSQL QUIET)
find_package(Threads REQUIRED)
if(NOT STICKPUFF_MHD_FOUND OR NOT SQLite3_FOUND OR NOT PostgreSQL_FOUND)
  message(FATAL_ERROR "stickpuff-board needs libmicrohttpd-dev, libsqlite3-dev and libpq-dev: "
    "run scripts/install-deps.sh, or configure with -DSTICKPUFF_BOARD=OFF to build without "
    "the leaderboard server")
endif()

file(GLOB STICKPUFF_BOARD_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/board/*.cpp)
add_library(stickpuff_board_lib STATIC ${STICKPUFF_BOARD_SOURCES})
target_include_directories(stickpuff_board_lib PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(stickpuff_board_lib PUBLIC PkgConfig::STICKPUFF_MHD SQLite::SQLite3
  PostgreSQL::PostgreSQL nlohmann_json::nlohmann_json stickpuff::sodium Threads::Threads)

set(STICKPUFF_BOARD_DIR ${CMAKE_SOURCE_DIR}/tools/board)
add_executable(stickpuff-board
  ${STICKPUFF_BOARD_DIR}/main.cpp
  ${STICKPUFF_BOARD_DIR}/board_main.cpp
  ${STICKPUFF_BOARD_DIR}/add_level.cpp
  ${STICKPUFF_BOARD_DIR}/level_shelf.cpp
  ${STICKPUFF_BOARD_DIR}/verify_worker.cpp)
target_link_libraries(stickpuff-board PRIVATE stickpuff_board_lib stickpuff_lib)
# The shipped levels beside the program in a build tree, as the game finds them.
add_dependencies(stickpuff-board stickpuff_levels)
