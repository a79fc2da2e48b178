# The shipped levels against the built-in one and through the real Tiled
# editor: classic must play as the built-in level; every shipped level, in
# every form Tiled writes, must load to the same cells and start
# (tiled_levels_test.py says how). The tests that run Tiled are skipped where
# it is not installed; scripts/install-deps.sh installs it.

if(NOT TARGET stickpuff_replay_lib)
  return()
endif()

# Prints the level each map gives, for the tests to hold against the map, and
# how a recording plays on it.
add_executable(stickpuff-level-cells ${CMAKE_CURRENT_SOURCE_DIR}/level_cells.cpp)
target_link_libraries(stickpuff-level-cells PRIVATE stickpuff_replay_lib)

find_program(STICKPUFF_TEST_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT STICKPUFF_TEST_PYTHON)
  set(STICKPUFF_TEST_PYTHON python3)
endif()
set(STICKPUFF_TILED_TEST ${STICKPUFF_TEST_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/tiled_levels_test.py)
# The build tree's levels folder: the copies of levels/*, with the tileset beside.
set(STICKPUFF_TILED_TEST_ARGS
  --replay $<TARGET_FILE:stickpuff-replay>
  --levels $<TARGET_FILE_DIR:stickpuff-replay>/levels
  --sources ${CMAKE_SOURCE_DIR}/levels)

# The whole 20,000-frame soak takes some 10 s a run in a release build but
# minutes under ASan + UBSan, where a quarter of it still shows any memory fault
# the maps' play could have; the release build proves the identity in full.
if(STICKPUFF_SANITIZE)
  set(STICKPUFF_SOAK_FRAMES 5000)
else()
  set(STICKPUFF_SOAK_FRAMES 20000)
endif()
add_test(NAME ClassicLevelPlaysAsBuiltIn
  COMMAND ${STICKPUFF_TILED_TEST} identity ${STICKPUFF_TILED_TEST_ARGS}
    --soak-script $<TARGET_FILE:stickpuff-soak-script> --frames ${STICKPUFF_SOAK_FRAMES})
add_test(NAME TiledExportsOfClassicPlayAsBuiltIn
  COMMAND ${STICKPUFF_TILED_TEST} identity --through-tiled ${STICKPUFF_TILED_TEST_ARGS}
    --soak-script $<TARGET_FILE:stickpuff-soak-script> --frames ${STICKPUFF_SOAK_FRAMES})
add_test(NAME TiledFormsOfShippedLevelsLoadAlike
  COMMAND ${STICKPUFF_TILED_TEST} conversions ${STICKPUFF_TILED_TEST_ARGS}
    --cells $<TARGET_FILE:stickpuff-level-cells>)
add_test(NAME TiledMergedLayersLoadAsMerged
  COMMAND ${STICKPUFF_TILED_TEST} merge ${STICKPUFF_TILED_TEST_ARGS}
    --cells $<TARGET_FILE:stickpuff-level-cells>
    --fixture ${CMAKE_CURRENT_SOURCE_DIR}/tiled/merged_layers.tmx)
set_tests_properties(ClassicLevelPlaysAsBuiltIn TiledExportsOfClassicPlayAsBuiltIn
  TiledFormsOfShippedLevelsLoadAlike TiledMergedLayersLoadAsMerged PROPERTIES
  TIMEOUT 600 SKIP_RETURN_CODE 77
  ENVIRONMENT "SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=dummy;LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/lsan.supp")
set_tests_properties(ClassicLevelPlaysAsBuiltIn TiledExportsOfClassicPlayAsBuiltIn PROPERTIES
  TIMEOUT 900)
