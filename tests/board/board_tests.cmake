# The leaderboard server's tests: the real stickpuff-board on a loopback port,
# spoken to over HTTP by tests/board/board_test.py. Labels let them run apart:
#   ctest -L board            all of them
#   ctest -L board -LE postgres   without the PostgreSQL cluster
# The PostgreSQL ones make a scratch cluster as the postgres user (root is
# needed to switch to it, as scripts/test.sh runs); the disk-full one mounts a
# small tmpfs (root too).
if(NOT TARGET stickpuff-board)
  return()
endif()
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(STICKPUFF_BOARD_TEST ${CMAKE_CURRENT_SOURCE_DIR}/board/board_test.py)
function(stickpuff_board_test name backend)
  add_test(NAME Board.${name}.${backend}
    COMMAND ${Python3_EXECUTABLE} ${STICKPUFF_BOARD_TEST} $<TARGET_FILE:stickpuff-board>
      ${CMAKE_CURRENT_SOURCE_DIR}/levels ${backend} ${ARGN})
  set_tests_properties(Board.${name}.${backend} PROPERTIES TIMEOUT 600
    LABELS "board;${backend}")
endfunction()
foreach(backend sqlite postgres)
  stickpuff_board_test(Api ${backend} ApiTests)
  stickpuff_board_test(Faults ${backend} FaultTests)
endforeach()
stickpuff_board_test(HostileClients sqlite HostileTests)
stickpuff_board_test(Schema sqlite SchemaTests)
stickpuff_board_test(TwoBoards postgres TwoBoardsTests)
stickpuff_board_test(AgreesWithVerify sqlite VerifyAgreementTests)
set_tests_properties(Board.AgreesWithVerify.sqlite PROPERTIES
  ENVIRONMENT STICKPUFF_REPLAY=$<TARGET_FILE:stickpuff-replay>)

# The board's parts without HTTP.
find_package(GTest REQUIRED)
add_executable(stickpuff_board_tests ${CMAKE_CURRENT_SOURCE_DIR}/board/board_unit_test.cpp)
target_link_libraries(stickpuff_board_tests PRIVATE stickpuff_board_lib GTest::gtest GTest::gtest_main)
gtest_discover_tests(stickpuff_board_tests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "board;unit")

# The service unit the package ships, read by systemd-analyze.
find_program(STICKPUFF_SYSTEMD_ANALYZE systemd-analyze)
if(STICKPUFF_SYSTEMD_ANALYZE)
  add_test(NAME Board.SystemdUnit
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/board/systemd_unit_test.sh
      ${CMAKE_SOURCE_DIR}/packaging/linux/stickpuff-board.service.in
      ${CMAKE_BINARY_DIR}/packaging/stickpuff-board.1 $<TARGET_FILE:stickpuff-board>)
  set_tests_properties(Board.SystemdUnit PROPERTIES TIMEOUT 60 LABELS "board")
endif()
