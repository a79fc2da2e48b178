# The Windows build, cross-built on Debian with mingw-w64
# (cmake/mingw-w64-x86_64.cmake, scripts/build-windows.sh):
#   - stickpuff.exe, a windowed program (no console window when double-clicked),
#     and stickpuff-replay.exe, a console program, each one static file with the
#     stick figure icon, version information and a manifest;
#   - the zip a player unpacks, made by CPack: the two programs, the levels
#     with their tileset, the README and every licence the programs carry;
#   - the tests only a Windows build has, run under Wine (see below).

enable_language(RC)

set_target_properties(stickpuff PROPERTIES WIN32_EXECUTABLE TRUE)

# ---- resources -----------------------------------------------------------------

set(STICKPUFF_RC_ICON ${STICKPUFF_ASSET_DIR}/icon.ico)
set(STICKPUFF_RC_VERSION_DOTS ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
string(REPLACE "." "," STICKPUFF_RC_VERSION_COMMAS ${STICKPUFF_RC_VERSION_DOTS})
set(STICKPUFF_RC_DESCRIPTIONS
  "stickpuff|stickpuff, a side-scrolling platform game"
  "stickpuff-replay|stickpuff-replay, which plays stickpuff headless from a script of inputs")
foreach(entry ${STICKPUFF_RC_DESCRIPTIONS})
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 STICKPUFF_RC_NAME)
  list(GET entry 1 STICKPUFF_RC_DESCRIPTION)
  set(STICKPUFF_RC_FILE ${STICKPUFF_RC_NAME}.exe)
  set(STICKPUFF_RC_MANIFEST ${CMAKE_BINARY_DIR}/windows/${STICKPUFF_RC_NAME}.manifest)
  set(rc ${CMAKE_BINARY_DIR}/windows/${STICKPUFF_RC_NAME}.rc)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/windows/manifest.xml.in ${STICKPUFF_RC_MANIFEST} @ONLY)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/windows/resources.rc.in ${rc} @ONLY)
  # The icon is drawn at build time, by the same step that writes the design
  # the game library embeds, so the library's dependency brings it first.
  set_source_files_properties(${rc} PROPERTIES
    OBJECT_DEPENDS "${STICKPUFF_RC_ICON};${STICKPUFF_RC_MANIFEST}")
  target_sources(${STICKPUFF_RC_NAME} PRIVATE ${rc})
endforeach()

# ---- the zip -------------------------------------------------------------------

# The runtime the compiler links into every .exe: the mingw-w64 C runtime and
# winpthreads, and GCC's libgcc and libstdc++. Debian's copyright files list
# their licences.
set(STICKPUFF_MINGW_RUNTIME_COPYRIGHT /usr/share/doc/mingw-w64-x86-64-dev/copyright
  CACHE FILEPATH "Licences of the mingw-w64 C runtime and winpthreads")
set(STICKPUFF_GCC_RUNTIME_COPYRIGHT /usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime/copyright
  CACHE FILEPATH "Licences of GCC's runtime libraries for mingw-w64")
set(STICKPUFF_LIBRARY_LICENSES ${STICKPUFF_WINDOWS_PREFIX}/share/licenses)

# licence file in the source or prefix | its name in the zip's licenses folder
set(STICKPUFF_WINDOWS_LICENSES
  "${CMAKE_SOURCE_DIR}/LICENSE|stickpuff.txt"
  "${CMAKE_SOURCE_DIR}/third_party/fonts/LICENSE|DejaVuSans.txt"
  "${STICKPUFF_LIBRARY_LICENSES}/SDL2/LICENSE.txt|SDL2.txt"
  "${STICKPUFF_LIBRARY_LICENSES}/SDL2/copyright|SDL2-copyright.txt"
  "${STICKPUFF_LIBRARY_LICENSES}/SDL2_ttf/LICENSE.txt|SDL2_ttf.txt"
  "${STICKPUFF_LIBRARY_LICENSES}/SDL2_ttf/copyright|SDL2_ttf-copyright.txt"
  "${STICKPUFF_LIBRARY_LICENSES}/SDL2_image/LICENSE.txt|SDL2_image.txt"
  "${STICKPUFF_LIBRARY_LICENSES}/SDL2_image/copyright|SDL2_image-copyright.txt"
  "${STICKPUFF_LIBRARY_LICENSES}/freetype/LICENSE.TXT|FreeType.txt"
  "${STICKPUFF_LIBRARY_LICENSES}/freetype/FTL.TXT|FreeType-FTL.txt"
  "${STICKPUFF_LIBRARY_LICENSES}/freetype/copyright|FreeType-copyright.txt"
  "${STICKPUFF_LIBRARY_LICENSES}/pugixml/LICENSE.md|pugixml.txt"
  "${STICKPUFF_LIBRARY_LICENSES}/pugixml/copyright|pugixml-copyright.txt"
  "${STICKPUFF_LIBRARY_LICENSES}/nlohmann-json/LICENSE.MIT|nlohmann-json.txt"
  "${STICKPUFF_LIBRARY_LICENSES}/nlohmann-json/copyright|nlohmann-json-copyright.txt"
  "${STICKPUFF_LIBRARY_LICENSES}/zlib/LICENSE|zlib.txt"
  "${STICKPUFF_LIBRARY_LICENSES}/zlib/copyright|zlib-copyright.txt"
  "${STICKPUFF_LIBRARY_LICENSES}/libsodium/LICENSE|libsodium.txt"
  "${STICKPUFF_LIBRARY_LICENSES}/libsodium/copyright|libsodium-copyright.txt"
  "${STICKPUFF_LIBRARY_LICENSES}/double-conversion/LICENSE|double-conversion.txt"
  "${STICKPUFF_LIBRARY_LICENSES}/double-conversion/copyright|double-conversion-copyright.txt"
  "${STICKPUFF_LIBRARY_LICENSES}/libpng/LICENSE|libpng.txt"
  "${STICKPUFF_LIBRARY_LICENSES}/libpng/copyright|libpng-copyright.txt"
  "${STICKPUFF_LIBRARY_LICENSES}/inih/LICENSE.txt|inih.txt"
  "${STICKPUFF_LIBRARY_LICENSES}/inih/copyright|inih-copyright.txt"
  "${STICKPUFF_MINGW_RUNTIME_COPYRIGHT}|mingw-w64-runtime-copyright.txt"
  "${STICKPUFF_GCC_RUNTIME_COPYRIGHT}|gcc-runtime-copyright.txt")
foreach(entry ${STICKPUFF_WINDOWS_LICENSES})
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 file)
  list(GET entry 1 name)
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "The licence ${file} is missing: the zip must carry it "
      "(libraries from scripts/windows/build-libs.sh, runtime from Debian's mingw-w64 packages)")
  endif()
  install(FILES ${file} DESTINATION licenses RENAME ${name})
endforeach()
install(TARGETS stickpuff stickpuff-replay RUNTIME DESTINATION .)
# The levels and their tileset in `levels` beside the programs, where they look.
install(FILES ${STICKPUFF_SHIPPED_LEVEL_FILES} DESTINATION levels)
# Named .txt so that a double-click opens it.
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION . RENAME README.txt)

set(CPACK_PACKAGE_NAME stickpuff)
set(CPACK_PACKAGE_VENDOR "The stickpuff developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME stickpuff-${PROJECT_VERSION}-windows-x64)
# One folder in the zip, so that "extract here" makes one folder.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)

# ---- tests under Wine ----------------------------------------------------------
# The unit suite runs under Wine through CMAKE_CROSSCOMPILING_EMULATOR (see
# tests/CMakeLists.txt); these check what only the Windows build has. Scripts
# get the emulator command after the program they run.

if(NOT STICKPUFF_TESTS OR NOT CMAKE_HOST_UNIX)
  return()
endif()
set(STICKPUFF_WINDOWS_TESTS ${CMAKE_SOURCE_DIR}/tests/windows)

# Each .exe is one file: it imports only DLLs that ship with Windows; the game
# is a windowed program and the replay tool a console one; the game's icon is
# the stick figure the asset generator drew; both are hardened (randomised
# load address, data never executable).
add_test(NAME WindowsProgramsAreSelfContained
  COMMAND python3 ${STICKPUFF_WINDOWS_TESTS}/pe_check.py
    --objdump ${CMAKE_OBJDUMP} --icon ${STICKPUFF_RC_ICON}
    --gui $<TARGET_FILE:stickpuff> --console $<TARGET_FILE:stickpuff-replay>)
set_tests_properties(WindowsProgramsAreSelfContained PROPERTIES TIMEOUT 60)

# The same game, bit for bit: the design data embedded in the .exe, the trace
# and the PNG frames against a native Linux build of this same source.
set(STICKPUFF_NATIVE_BUILD "" CACHE PATH
  "A native Linux build of this source with stickpuff-replay, stickpuff-soak-script and stickpuff-settings-read built, to compare with")
if(STICKPUFF_NATIVE_BUILD)
  add_test(NAME WindowsGameIsIdenticalToLinux
    COMMAND ${STICKPUFF_WINDOWS_TESTS}/identity_test.sh ${STICKPUFF_NATIVE_BUILD}
      ${STICKPUFF_FORM1_DESIGN} $<TARGET_FILE:stickpuff> $<TARGET_FILE:stickpuff-replay>
      ${CMAKE_CROSSCOMPILING_EMULATOR})
  set_tests_properties(WindowsGameIsIdenticalToLinux PROPERTIES TIMEOUT 600)
  # Its inih is built from a newer Debian source than the Linux build's: both
  # read every settings file of the fuzzer's corpus alike.
  add_test(NAME WindowsReadsSettingsAsLinux
    COMMAND ${STICKPUFF_WINDOWS_TESTS}/settings_read_test.sh
      ${STICKPUFF_NATIVE_BUILD}/stickpuff-settings-read $<TARGET_FILE:stickpuff-settings-read>
      ${CMAKE_SOURCE_DIR}/fuzz/corpus/settings ${CMAKE_CROSSCOMPILING_EMULATOR})
  set_tests_properties(WindowsReadsSettingsAsLinux PROPERTIES TIMEOUT 120)
else()
  message(STATUS "No STICKPUFF_NATIVE_BUILD given: the test against the Linux build is left out")
endif()

# The real window under Wine on Xvfb, played with keys; and an error at start-up
# shown in a message box.
# Each starts its own Xvfb and its own Wine session (see tests/windows/wine_display.sh).
add_test(NAME WindowsRealWindowUnderWine
  COMMAND ${STICKPUFF_WINDOWS_TESTS}/window_test.sh $<TARGET_FILE:stickpuff>
    ${STICKPUFF_WINE_PREFIX})
add_test(NAME WindowsStartupErrorInMessageBox
  COMMAND ${STICKPUFF_WINDOWS_TESTS}/error_box_test.sh $<TARGET_FILE:stickpuff>
    ${STICKPUFF_WINE_PREFIX})
# The settings file in %APPDATA%, and the display's scaling at 200%.
add_test(NAME WindowsSettingsAndHighDpiUnderWine
  COMMAND ${STICKPUFF_WINDOWS_TESTS}/settings_test.sh $<TARGET_FILE:stickpuff>
    ${STICKPUFF_WINE_PREFIX})
# A paused game waits for messages instead of spinning (src/platform/windows/idle_wait.cpp).
add_test(NAME WindowsPausedGameIdlesUnderWine
  COMMAND ${STICKPUFF_WINDOWS_TESTS}/idle_test.sh $<TARGET_FILE:stickpuff> ${STICKPUFF_WINE_PREFIX})
set_tests_properties(WindowsRealWindowUnderWine WindowsStartupErrorInMessageBox
  WindowsSettingsAndHighDpiUnderWine WindowsPausedGameIdlesUnderWine PROPERTIES TIMEOUT 120 RUN_SERIAL TRUE)
