# Tools built with the game: the replay tool, the soak script generator and the
# present probe used by the pacing measurement.

set(STICKPUFF_REPLAY_DIR ${CMAKE_SOURCE_DIR}/tools/replay)
add_library(stickpuff_replay_lib STATIC
  ${STICKPUFF_REPLAY_DIR}/big_unsigned.cpp
  ${STICKPUFF_REPLAY_DIR}/number_text.cpp
  ${STICKPUFF_REPLAY_DIR}/png_frames.cpp
  ${CMAKE_SOURCE_DIR}/tools/common/png_encoder.cpp
  ${STICKPUFF_REPLAY_DIR}/replay_cli.cpp
  ${STICKPUFF_REPLAY_DIR}/replay_game.cpp
  ${STICKPUFF_REPLAY_DIR}/replay_script.cpp
  ${STICKPUFF_REPLAY_DIR}/trace_line.cpp)
target_include_directories(stickpuff_replay_lib PUBLIC ${STICKPUFF_REPLAY_DIR} ${CMAKE_SOURCE_DIR}/tools)
target_link_libraries(stickpuff_replay_lib PUBLIC stickpuff_lib)

add_executable(stickpuff-replay ${STICKPUFF_REPLAY_DIR}/main.cpp)
target_link_libraries(stickpuff-replay PRIVATE stickpuff_replay_lib)

add_executable(stickpuff-soak-script ${STICKPUFF_REPLAY_DIR}/soak_script.cpp)
target_link_libraries(stickpuff-soak-script PRIVATE stickpuff_replay_lib)
target_include_directories(stickpuff-soak-script PRIVATE ${CMAKE_SOURCE_DIR}/tools)

# Preloaded into the real game by scripts/measure-pacing.sh to time each
# presented frame (LD_PRELOAD: Linux only).
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  add_library(stickpuff_present_probe MODULE ${CMAKE_SOURCE_DIR}/tools/pacing/present_probe.cpp)
  target_link_libraries(stickpuff_present_probe PRIVATE ${CMAKE_DL_LIBS})
endif()
