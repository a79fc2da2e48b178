# The web build (emscripten): the game as a page and the command-line tools for
# node. Included by CMakeLists.txt after the library and the tools exist.
#
#   web/index.html, stickpuff.js, stickpuff.wasm, icon.png   the page
#   stickpuff-replay, stickpuff-compose-time, stickpuff-hud-text (.js/.wasm)   for node
#
# scripts/build-web.sh configures this and copies the results to dist/.

set(STICKPUFF_WEB_SOURCE ${CMAKE_SOURCE_DIR}/src/platform/web)
set(STICKPUFF_WEB_PAGE_DIR ${CMAKE_BINARY_DIR}/web)

# The page's game: its own main and loop; everything else is the library.
add_executable(stickpuff ${STICKPUFF_WEB_SOURCE}/web_main.cpp
                         ${STICKPUFF_WEB_SOURCE}/web_application.cpp)
# The trace line (in the library) lets the browser test read the game's state.
target_link_libraries(stickpuff PRIVATE stickpuff_lib)
set_target_properties(stickpuff PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${STICKPUFF_WEB_PAGE_DIR})
target_link_options(stickpuff PRIVATE
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  # SDL's audio and timers call these JavaScript helpers, which only
  # emscripten's own SDL port would pull in. A file: CMake mangles a '$'.
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${STICKPUFF_WEB_SOURCE}/library_functions.txt"
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString)
set_property(TARGET stickpuff APPEND PROPERTY LINK_DEPENDS
  ${STICKPUFF_WEB_SOURCE}/library_functions.txt)

add_custom_command(TARGET stickpuff POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${STICKPUFF_WEB_SOURCE}/index.html
          ${STICKPUFF_WEB_PAGE_DIR}/index.html
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${STICKPUFF_ASSET_DIR}/icon-64.png
          ${STICKPUFF_WEB_PAGE_DIR}/icon.png
  COMMENT "Putting the page beside the game"
  VERBATIM)

# Programs for node: standard input and files are the machine's own, the exit
# status is the program's, and the module compiles at once, so no fetch() of
# the .wasm is ever tried (node 18 and later have one that cannot read files).
foreach(tool stickpuff-replay stickpuff-compose-time stickpuff-hud-text)
  if(TARGET ${tool})
    target_link_options(${tool} PRIVATE
      -sENVIRONMENT=node
      -sNODERAWFS=1
      -sEXIT_RUNTIME=1
      -sALLOW_MEMORY_GROWTH=1
      -sWASM_ASYNC_COMPILATION=0)
  endif()
endforeach()
