# The web build (emscripten): the game as a page and the command-line tools for
# node. Included by CMakeLists.txt after the library and the tools exist.
#
#   web/index.html, stickpuff.js, stickpuff.wasm, icon.png   the page, with
#   web/manifest.webmanifest, icon-192.png, icon-512.png     what installing it needs
#   web/service-worker.js                                     what playing it offline needs
#   web/licenses.txt   the licences of everything the page and the tools carry
#   levels/            the shipped levels: inside the page, and beside the node tools
#   stickpuff-replay, stickpuff-compose-time, stickpuff-hud-text (.js/.wasm)   for node
#
# scripts/build-web.sh configures this and copies the results to dist/.

set(STICKPUFF_WEB_SOURCE ${CMAKE_SOURCE_DIR}/src/platform/web)
set(STICKPUFF_WEB_PAGE_DIR ${CMAKE_BINARY_DIR}/web)

# The page's game: its own main and loop; everything else is the library.
# The page keeps its personal bests in the browser's local storage.
add_executable(stickpuff ${STICKPUFF_WEB_SOURCE}/web_main.cpp
                         ${STICKPUFF_WEB_SOURCE}/web_application.cpp
                         ${STICKPUFF_WEB_SOURCE}/web_game.cpp
                         ${STICKPUFF_WEB_SOURCE}/web_exports.cpp
                         ${STICKPUFF_WEB_SOURCE}/page_levels.cpp
                         ${STICKPUFF_WEB_SOURCE}/touch_controls.cpp
                         ${STICKPUFF_WEB_SOURCE}/local_storage_folder.cpp)
# The trace line (in the library) lets the browser test read the game's state.
target_link_libraries(stickpuff PRIVATE stickpuff_lib)
set_target_properties(stickpuff PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${STICKPUFF_WEB_PAGE_DIR})
target_link_options(stickpuff PRIVATE
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  # SDL's audio and timers call these JavaScript helpers, which only
  # emscripten's own SDL port would pull in. A file: CMake mangles a '$'.
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${STICKPUFF_WEB_SOURCE}/library_functions.txt"
  # The page writes opened maps into the file system and calls the game's
  # level functions with strings; it passes ?full_redraw on in the environment.
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString,ccall,FS,ENV)
set_property(TARGET stickpuff APPEND PROPERTY LINK_DEPENDS
  ${STICKPUFF_WEB_SOURCE}/library_functions.txt)

# ---- levels --------------------------------------------------------------------
# The shipped levels as every build tree lays them out in <build>/levels
# (cmake/Levels.cmake): each map in levels/ and the game's tileset, which maps
# drawn with the game's tiles name. The page carries them in its file system
# at /levels, where src/platform/web/level_folders.cpp looks, embedded in
# stickpuff.wasm (a few kilobytes, and no extra file to fetch); the tileset's
# picture stays out, since the game reads only the cells. The node tools find
# the same folder beside their .js: build/web/levels here, dist/web-tools/levels
# from build-web.sh.
add_dependencies(stickpuff stickpuff_levels)
foreach(file ${STICKPUFF_SHIPPED_LEVEL_FILES})
  if(NOT file MATCHES "\\.png$")
    get_filename_component(name ${file} NAME)
    target_link_options(stickpuff PRIVATE "SHELL:--embed-file ${file}@/levels/${name}")
    set_property(TARGET stickpuff APPEND PROPERTY LINK_DEPENDS ${file})
  endif()
endforeach()

# Copied when configuring, so that a change to the page alone reaches the
# build (CMake configures again when it changes); a step after linking would
# run only when the game is linked again.
configure_file(${STICKPUFF_WEB_SOURCE}/index.html ${STICKPUFF_WEB_PAGE_DIR}/index.html COPYONLY)
configure_file(${STICKPUFF_WEB_SOURCE}/manifest.webmanifest
  ${STICKPUFF_WEB_PAGE_DIR}/manifest.webmanifest COPYONLY)

# The icons: the page's own (the window's), and the installed app's, which
# the manifest names.
set(STICKPUFF_WEB_ICONS "icon-64.png|icon.png")
foreach(size ${STICKPUFF_APP_ICON_SIZES})
  list(APPEND STICKPUFF_WEB_ICONS "app-icon-${size}.png|icon-${size}.png")
endforeach()
set(STICKPUFF_WEB_ICON_FILES "")
foreach(entry ${STICKPUFF_WEB_ICONS})
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 from)
  list(GET entry 1 to)
  add_custom_command(OUTPUT ${STICKPUFF_WEB_PAGE_DIR}/${to}
    COMMAND ${CMAKE_COMMAND} -E copy ${STICKPUFF_ASSET_DIR}/${from} ${STICKPUFF_WEB_PAGE_DIR}/${to}
    DEPENDS ${STICKPUFF_ASSET_DIR}/${from}
    VERBATIM)
  list(APPEND STICKPUFF_WEB_ICON_FILES ${STICKPUFF_WEB_PAGE_DIR}/${to})
endforeach()

# The service worker keeps every file the page needs for playing offline; a
# new build of any of them is a new worker (cmake/WebServiceWorker.cmake).
# stickpuff_page is the whole page.
set(STICKPUFF_WEB_PAGE_FILES index.html stickpuff.js stickpuff.wasm manifest.webmanifest
  icon.png icon-192.png icon-512.png licenses.txt)
string(REPLACE ";" "," page_files "${STICKPUFF_WEB_PAGE_FILES}")
add_custom_command(OUTPUT ${STICKPUFF_WEB_PAGE_DIR}/service-worker.js
  COMMAND ${CMAKE_COMMAND} -DPAGE_DIR=${STICKPUFF_WEB_PAGE_DIR} -DFILES=${page_files}
          -DTEMPLATE=${STICKPUFF_WEB_SOURCE}/service-worker.js.in
          -P ${CMAKE_SOURCE_DIR}/cmake/WebServiceWorker.cmake
  DEPENDS stickpuff ${STICKPUFF_WEB_ICON_FILES}
          ${STICKPUFF_WEB_PAGE_DIR}/index.html ${STICKPUFF_WEB_PAGE_DIR}/manifest.webmanifest
          ${STICKPUFF_WEB_PAGE_DIR}/licenses.txt
          ${STICKPUFF_WEB_SOURCE}/service-worker.js.in ${CMAKE_SOURCE_DIR}/cmake/WebServiceWorker.cmake
  COMMENT "Writing the page's service worker"
  VERBATIM)
add_custom_target(stickpuff_page ALL DEPENDS ${STICKPUFF_WEB_PAGE_DIR}/service-worker.js)

# ---- licences ------------------------------------------------------------------
# The page and the node tools carry the game, its font, the libraries from the
# prefix scripts/web/build-libs.sh made (with each one's licence and Debian's
# copyright file for its source, which lists every part of it) and
# emscripten's C and C++ runtime. licenses.txt gathers them all; the page
# links to it and build-web.sh puts it beside the tools too.
set(STICKPUFF_WEB_PREFIX "" CACHE PATH "The prefix scripts/web/build-libs.sh made (found from SDL2_DIR if empty)")
if(STICKPUFF_WEB_PREFIX)
  set(STICKPUFF_WEB_LICENSES ${STICKPUFF_WEB_PREFIX}/share/licenses)
else()
  get_filename_component(STICKPUFF_WEB_LICENSES ${SDL2_DIR}/../../../share/licenses ABSOLUTE)
endif()
set(STICKPUFF_EMSCRIPTEN_COPYRIGHT /usr/share/doc/emscripten/copyright
  CACHE FILEPATH "Licences of emscripten and the runtime it compiles into every program")

# what it is | its licence file
set(STICKPUFF_WEB_NOTICES
  "stickpuff|${CMAKE_SOURCE_DIR}/LICENSE"
  "DejaVu Sans, the heads-up text's font|${CMAKE_SOURCE_DIR}/third_party/fonts/LICENSE"
  "SDL2|${STICKPUFF_WEB_LICENSES}/SDL2/LICENSE.txt"
  "SDL2: Debian's copyright file|${STICKPUFF_WEB_LICENSES}/SDL2/copyright"
  "SDL2_ttf|${STICKPUFF_WEB_LICENSES}/SDL2_ttf/LICENSE.txt"
  "SDL2_ttf: Debian's copyright file|${STICKPUFF_WEB_LICENSES}/SDL2_ttf/copyright"
  "SDL2_image|${STICKPUFF_WEB_LICENSES}/SDL2_image/LICENSE.txt"
  "SDL2_image, with stb_image and miniz: Debian's copyright file|${STICKPUFF_WEB_LICENSES}/SDL2_image/copyright"
  "FreeType|${STICKPUFF_WEB_LICENSES}/freetype/LICENSE.TXT"
  "FreeType: the FreeType Project License|${STICKPUFF_WEB_LICENSES}/freetype/FTL.TXT"
  "FreeType: Debian's copyright file|${STICKPUFF_WEB_LICENSES}/freetype/copyright"
  "pugixml|${STICKPUFF_WEB_LICENSES}/pugixml/LICENSE.md"
  "pugixml: Debian's copyright file|${STICKPUFF_WEB_LICENSES}/pugixml/copyright"
  "nlohmann-json|${STICKPUFF_WEB_LICENSES}/nlohmann-json/LICENSE.MIT"
  "nlohmann-json: Debian's copyright file|${STICKPUFF_WEB_LICENSES}/nlohmann-json/copyright"
  "zlib|${STICKPUFF_WEB_LICENSES}/zlib/LICENSE"
  "zlib: Debian's copyright file|${STICKPUFF_WEB_LICENSES}/zlib/copyright"
  "libsodium|${STICKPUFF_WEB_LICENSES}/libsodium/LICENSE"
  "libsodium: Debian's copyright file|${STICKPUFF_WEB_LICENSES}/libsodium/copyright"
  "double-conversion|${STICKPUFF_WEB_LICENSES}/double-conversion/LICENSE"
  "double-conversion: Debian's copyright file|${STICKPUFF_WEB_LICENSES}/double-conversion/copyright"
  "libpng|${STICKPUFF_WEB_LICENSES}/libpng/LICENSE"
  "libpng: Debian's copyright file|${STICKPUFF_WEB_LICENSES}/libpng/copyright"
  "emscripten and its runtime (musl, libc++, libc++abi, compiler-rt, dlmalloc): Debian's copyright file|${STICKPUFF_EMSCRIPTEN_COPYRIGHT}")
string(CONCAT notices "stickpuff for the web: licences\n\n"
  "The page (stickpuff.js and stickpuff.wasm) and the command-line tools for node\n"
  "carry the code and the font below; here is the licence of each.\n\n"
  "Portions of this software are copyright (c) 2022 The FreeType Project\n"
  "(www.freetype.org). All rights reserved.\n")
foreach(entry ${STICKPUFF_WEB_NOTICES})
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 title)
  list(GET entry 1 file)
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "The licence ${file} is missing: the page must carry it "
      "(libraries from scripts/web/build-libs.sh, the runtime from Debian's emscripten package)")
  endif()
  file(READ "${file}" text)
  string(APPEND notices "\n\n======== ${title} ========\n\n${text}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${file}")
endforeach()
# Written only when it changes, so a new configure does not touch the page.
file(WRITE ${CMAKE_BINARY_DIR}/licenses.txt.new "${notices}")
configure_file(${CMAKE_BINARY_DIR}/licenses.txt.new ${STICKPUFF_WEB_PAGE_DIR}/licenses.txt COPYONLY)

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
