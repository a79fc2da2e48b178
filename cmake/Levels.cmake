# The levels that come with the game: every map in levels/ and the tileset
# they are drawn with, gathered in <build>/levels. The game and the replay
# tool look for a `levels` folder beside themselves, so run from the build
# tree they offer the same levels as an installed game; the installs
# (cmake/Install.cmake, cmake/Windows.cmake) ship STICKPUFF_SHIPPED_LEVEL_FILES.

set(STICKPUFF_LEVELS_DIR ${CMAKE_BINARY_DIR}/levels)
file(GLOB STICKPUFF_LEVEL_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/levels/*.tmx ${CMAKE_SOURCE_DIR}/levels/*.tmj)
file(MAKE_DIRECTORY ${STICKPUFF_LEVELS_DIR})

set(STICKPUFF_SHIPPED_LEVEL_FILES)
foreach(source ${STICKPUFF_LEVEL_SOURCES} ${STICKPUFF_TILESET_FILES})
  get_filename_component(name ${source} NAME)
  add_custom_command(OUTPUT ${STICKPUFF_LEVELS_DIR}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${STICKPUFF_LEVELS_DIR}/${name}
    DEPENDS ${source}
    VERBATIM)
  list(APPEND STICKPUFF_SHIPPED_LEVEL_FILES ${STICKPUFF_LEVELS_DIR}/${name})
endforeach()

# A level removed from the source must not linger in the build tree's list.
file(GLOB STICKPUFF_LEVELS_PRESENT ${STICKPUFF_LEVELS_DIR}/*)
foreach(present ${STICKPUFF_LEVELS_PRESENT})
  if(NOT present IN_LIST STICKPUFF_SHIPPED_LEVEL_FILES)
    file(REMOVE ${present})
  endif()
endforeach()

add_custom_target(stickpuff_levels ALL DEPENDS ${STICKPUFF_SHIPPED_LEVEL_FILES})
# The asset generator's run belongs to stickpuff_assets; waiting for it keeps
# a parallel build from running the generator twice at once.
add_dependencies(stickpuff_levels stickpuff_assets)
foreach(program stickpuff stickpuff-replay)
  if(TARGET ${program})
    add_dependencies(${program} stickpuff_levels)
  endif()
endforeach()
