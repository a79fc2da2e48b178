# Tests beyond the unit suite: the replay tool linked into the suite and run as
# a program, and the soak that plays a long random script through it.

if(TARGET stickpuff_replay_lib)
  target_link_libraries(stickpuff_tests PRIVATE stickpuff_replay_lib)
  target_compile_definitions(stickpuff_tests PRIVATE
    STICKPUFF_REPLAY_EXE="$<TARGET_FILE:stickpuff-replay>")
  add_dependencies(stickpuff_tests stickpuff-replay)

  # 50,000 random frames; in the sanitizer build this is the run under ASan + UBSan.
  # (A Windows build compares its soak trace with the Linux build's instead.)
  if(WIN32)
    return()
  endif()
  set(soak_memory_check)
  if(STICKPUFF_SANITIZE)
    set(soak_memory_check --no-memory-check)
  endif()
  add_test(NAME replay_soak
    COMMAND ${CMAKE_SOURCE_DIR}/scripts/soak.sh
      --replay $<TARGET_FILE:stickpuff-replay>
      --generator $<TARGET_FILE:stickpuff-soak-script>
      --frames 50000 --seed 6 ${soak_memory_check})
  set_tests_properties(replay_soak PROPERTIES TIMEOUT 900
    ENVIRONMENT "SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=dummy")
endif()
