# Tools built with the game: the replay tool, the soak script generator, the
# present probe used by the pacing measurement, and the helpers that compare
# builds.
#
# The input script format, the trace line and the number writer live in
# src/replay, inside stickpuff_lib, because the game itself records, plays and
# traces with them (--record, --play, --trace); the tool and the game thus
# share one implementation and the game never links a tool library.

set(STICKPUFF_REPLAY_DIR ${CMAKE_SOURCE_DIR}/tools/replay)
add_library(stickpuff_replay_lib STATIC
  ${STICKPUFF_REPLAY_DIR}/png_frames.cpp
  ${CMAKE_SOURCE_DIR}/tools/common/png_writer.cpp
  ${STICKPUFF_REPLAY_DIR}/replay_cli.cpp
  ${STICKPUFF_REPLAY_DIR}/soak_generator.cpp)
target_include_directories(stickpuff_replay_lib PUBLIC ${STICKPUFF_REPLAY_DIR} ${CMAKE_SOURCE_DIR}/tools)
# Frames as PNG through libpng (with zlib): a cross build finds both in its
# library prefix, built from the same Debian sources as the native packages.
find_package(PNG REQUIRED)
target_link_libraries(stickpuff_replay_lib PUBLIC stickpuff_lib PRIVATE PNG::PNG)
# The peak memory of --stats and of the frame benchmark is asked of each
# system in its own way.
if(EMSCRIPTEN)
  set(STICKPUFF_PEAK_MEMORY_SOURCE peak_memory_web.cpp)
elseif(WIN32)
  set(STICKPUFF_PEAK_MEMORY_SOURCE peak_memory_windows.cpp)
else()
  set(STICKPUFF_PEAK_MEMORY_SOURCE peak_memory_posix.cpp)
endif()
add_library(stickpuff_peak_memory STATIC ${STICKPUFF_REPLAY_DIR}/${STICKPUFF_PEAK_MEMORY_SOURCE})
target_include_directories(stickpuff_peak_memory PUBLIC ${STICKPUFF_REPLAY_DIR})
target_link_libraries(stickpuff_replay_lib PUBLIC stickpuff_peak_memory)

add_executable(stickpuff-replay ${STICKPUFF_REPLAY_DIR}/main.cpp)
target_link_libraries(stickpuff-replay PRIVATE stickpuff_replay_lib)

add_executable(stickpuff-soak-script ${STICKPUFF_REPLAY_DIR}/soak_script.cpp)
target_link_libraries(stickpuff-soak-script PRIVATE stickpuff_replay_lib)
target_include_directories(stickpuff-soak-script PRIVATE ${CMAKE_SOURCE_DIR}/tools)

# Preloaded into the real game by scripts/measure-pacing.sh to time each
# presented frame (LD_PRELOAD: Linux only; a page has no process to preload into).
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  add_library(stickpuff_present_probe MODULE ${CMAKE_SOURCE_DIR}/tools/pacing/present_probe.cpp)
  target_link_libraries(stickpuff_present_probe PRIVATE ${CMAKE_DL_LIBS})
endif()

# Times composing a frame without the benchmark library, so that the web
# build's node copy can be compared with the native one (scripts/measure-web.sh).
add_executable(stickpuff-compose-time ${CMAKE_SOURCE_DIR}/tools/compose_time/compose_time.cpp)
target_link_libraries(stickpuff-compose-time PRIVATE stickpuff_lib)
target_include_directories(stickpuff-compose-time PRIVATE ${CMAKE_SOURCE_DIR}/tools)

# Every heads-up text's mask as a digest: the web build's cut-down font must
# match the whole one (scripts/test-web.sh).
add_executable(stickpuff-hud-text ${CMAKE_SOURCE_DIR}/tools/hud_text/hud_text.cpp)
target_link_libraries(stickpuff-hud-text PRIVATE stickpuff_lib)

# What each settings file reads as: the Windows build's inih is compared with
# the Linux build's on the fuzzer's corpus (cmake/Windows.cmake). The page
# reads no settings files.
if(NOT EMSCRIPTEN)
  add_executable(stickpuff-settings-read ${CMAKE_SOURCE_DIR}/tools/settings_read/settings_read.cpp)
  target_link_libraries(stickpuff-settings-read PRIVATE stickpuff_lib)
endif()
