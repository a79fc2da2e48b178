# Tests beyond the unit suite: the replay tool linked into the suite and run as
# a program, and the soak that plays a long random script through it.

if(TARGET stickpuff_replay_lib)
  target_link_libraries(stickpuff_tests PRIVATE stickpuff_replay_lib)
  target_compile_definitions(stickpuff_tests PRIVATE
    STICKPUFF_REPLAY_EXE="$<TARGET_FILE:stickpuff-replay>")
  add_dependencies(stickpuff_tests stickpuff-replay)
endif()

# The tests below are shell scripts that run the programs themselves: a Linux
# build's. A Windows build compares its soak, its traces and its window with
# the Linux build's instead (cmake/Windows.cmake).
if(WIN32)
  return()
endif()

if(TARGET stickpuff_replay_lib)
  # 50,000 random frames; in the sanitizer build this is the run under ASan + UBSan.
  add_test(NAME replay_soak
    COMMAND ${CMAKE_SOURCE_DIR}/scripts/soak.sh
      --replay $<TARGET_FILE:stickpuff-replay>
      --generator $<TARGET_FILE:stickpuff-soak-script>
      --frames 50000 --seed 6)
  # Under AddressSanitizer, freed blocks wait in a quarantine of 256 MiB by
  # default, which fills slowly over the run and would read as growth between
  # its middle and its end; a small quarantine, full well before the middle,
  # leaves the program's own memory to be measured (16 MiB was not full by then
  # once writing a trace line allocated less). Other builds ignore the setting.
  set_tests_properties(replay_soak PROPERTIES TIMEOUT 900
    ENVIRONMENT "SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=dummy"
    ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::quarantine_size_mb=4")
endif()

# Each level that comes with the game is crossed by a run recorded on it.
if(TARGET stickpuff_replay_lib)
  file(GLOB STICKPUFF_LEVEL_RUNS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/levels/*.rec)
  foreach(run ${STICKPUFF_LEVEL_RUNS})
    get_filename_component(level ${run} NAME_WE)
    add_test(NAME LevelCrossing.${level}
      COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/level_crossing_test.sh
        $<TARGET_FILE:stickpuff-replay> ${level} ${run})
    set_tests_properties(LevelCrossing.${level} PROPERTIES TIMEOUT 60
      ENVIRONMENT "SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=dummy")
  endforeach()
endif()

# The game's command line and its views, recordings and traces, each against
# the real game (the last two under an Xvfb server of their own) and the
# replay tool.
if(TARGET stickpuff_replay_lib)
  set(STICKPUFF_LSAN "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/lsan.supp")
  add_test(NAME CommandLineWithoutDisplay
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/command_line_test.sh
      $<TARGET_FILE:stickpuff> $<TARGET_FILE:stickpuff-replay> ${PROJECT_VERSION})
  add_test(NAME RecordTraceAndPlayUnderXvfb
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/recording_test.sh
      $<TARGET_FILE:stickpuff> $<TARGET_FILE:stickpuff-replay>)
  add_test(NAME ScaledAndFullscreenViewsUnderXvfb
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/view_test.sh
      $<TARGET_FILE:stickpuff> $<TARGET_FILE:stickpuff-replay>)
  # The player's settings: keys, pause and volume; the view kept between runs and high DPI.
  add_test(NAME SettingsKeysPauseAndVolumeUnderXvfb
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/settings_keys_test.sh
      $<TARGET_FILE:stickpuff> $<TARGET_FILE:stickpuff-replay>)
  add_test(NAME SettingsViewKeptAndHighDpiUnderXvfb
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/settings_view_test.sh
      $<TARGET_FILE:stickpuff> $<TARGET_FILE:stickpuff-replay>)
  set_tests_properties(SettingsKeysPauseAndVolumeUnderXvfb SettingsViewKeptAndHighDpiUnderXvfb
    PROPERTIES TIMEOUT 180 ENVIRONMENT "${STICKPUFF_LSAN}")
  # The level menu: its keys, the pointer, the player's own levels folder.
  add_test(NAME LevelMenuUnderXvfb
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/level_menu_window_test.sh
      $<TARGET_FILE:stickpuff> $<TARGET_FILE:stickpuff-replay>)
  set_tests_properties(LevelMenuUnderXvfb PROPERTIES TIMEOUT 120 ENVIRONMENT "${STICKPUFF_LSAN}")
  # Personal bests: a try run to the finish with the keys is kept, checked and shown.
  add_test(NAME PersonalBestUnderXvfb
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/personal_best_window_test.sh
      $<TARGET_FILE:stickpuff> $<TARGET_FILE:stickpuff-replay>)
  set_tests_properties(PersonalBestUnderXvfb PROPERTIES TIMEOUT 120 ENVIRONMENT "${STICKPUFF_LSAN}")
  set_tests_properties(CommandLineWithoutDisplay PROPERTIES TIMEOUT 60 ENVIRONMENT "${STICKPUFF_LSAN}")
  set_tests_properties(RecordTraceAndPlayUnderXvfb ScaledAndFullscreenViewsUnderXvfb PROPERTIES
    TIMEOUT 120 ENVIRONMENT "${STICKPUFF_LSAN}")
  # The window against the replay tool's frames at chosen ticks, at which the
  # present probe (preloaded, so Linux only) stops the game.
  if(TARGET stickpuff_present_probe)
    add_test(NAME WindowShowsTheReplayedFramesUnderXvfb
      COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/window_frames_test.sh
        $<TARGET_FILE:stickpuff> $<TARGET_FILE:stickpuff-replay>
        $<TARGET_FILE:stickpuff_present_probe> ${CMAKE_SOURCE_DIR}/tools/pacing/long-walk.tmx)
    set_tests_properties(WindowShowsTheReplayedFramesUnderXvfb PROPERTIES
      TIMEOUT 240 ENVIRONMENT "${STICKPUFF_LSAN}")
  endif()
endif()
