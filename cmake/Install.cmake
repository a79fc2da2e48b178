# Installation in Debian's layout for games, under any prefix:
#   <prefix>/games/stickpuff                 the game
#   <prefix>/bin/stickpuff-replay            the replay tool
#   <prefix>/share/games/stickpuff/levels    the levels and their tileset
#   <prefix>/share/applications, icons/hicolor, metainfo, man/man1 and man6, doc/stickpuff
#   <prefix>/bin/stickpuff-board and lib/systemd/system/stickpuff-board.service, when built
# and the packages made from it by CPack (scripts/package.sh).
include(GNUInstallDirs)

set(STICKPUFF_INSTALL_GAMESDIR games CACHE STRING
  "Where the game goes, relative to the prefix (Debian puts games in /usr/games)")
set(STICKPUFF_APP_ID io.github.stickpuff.stickpuff)
set(STICKPUFF_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging/linux)
set(STICKPUFF_PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)

# The version and address appear in the metadata and manual pages; manual
# pages and the change log are installed compressed, as Debian's policy asks.
configure_file(${STICKPUFF_PACKAGING_DIR}/${STICKPUFF_APP_ID}.metainfo.xml.in
  ${STICKPUFF_PACKAGING_OUT}/${STICKPUFF_APP_ID}.metainfo.xml @ONLY)
set(STICKPUFF_COMPRESSED_DOCS)
set(STICKPUFF_MAN_PAGES stickpuff.6 stickpuff-replay.1)
if(TARGET stickpuff-board)
  list(APPEND STICKPUFF_MAN_PAGES stickpuff-board.1)
endif()
foreach(page ${STICKPUFF_MAN_PAGES})
  configure_file(${STICKPUFF_PACKAGING_DIR}/${page}.in ${STICKPUFF_PACKAGING_OUT}/${page} @ONLY)
  list(APPEND STICKPUFF_COMPRESSED_DOCS ${STICKPUFF_PACKAGING_OUT}/${page})
endforeach()
configure_file(${STICKPUFF_PACKAGING_DIR}/changelog.in ${STICKPUFF_PACKAGING_OUT}/changelog @ONLY)
list(APPEND STICKPUFF_COMPRESSED_DOCS ${STICKPUFF_PACKAGING_OUT}/changelog)
set(STICKPUFF_GZIPPED)
foreach(doc ${STICKPUFF_COMPRESSED_DOCS})
  add_custom_command(OUTPUT ${doc}.gz
    COMMAND gzip -9nkf ${doc}
    DEPENDS ${doc}
    VERBATIM)
  list(APPEND STICKPUFF_GZIPPED ${doc}.gz)
endforeach()
add_custom_target(stickpuff_docs ALL DEPENDS ${STICKPUFF_GZIPPED})

install(TARGETS stickpuff RUNTIME DESTINATION ${STICKPUFF_INSTALL_GAMESDIR})
install(TARGETS stickpuff-replay RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${STICKPUFF_PACKAGING_DIR}/${STICKPUFF_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
install(FILES ${STICKPUFF_PACKAGING_OUT}/${STICKPUFF_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
foreach(size ${STICKPUFF_ICON_SIZES})
  install(FILES ${STICKPUFF_ASSET_DIR}/icon-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps
    RENAME ${STICKPUFF_APP_ID}.png)
endforeach()
# The levels and the tileset they are drawn with go where the game looks for
# them from <prefix>/games or <prefix>/bin (src/platform/level_folders.h), so
# this path is the game's, not GNUInstallDirs'.
install(FILES ${STICKPUFF_SHIPPED_LEVEL_FILES} DESTINATION share/games/stickpuff/levels)
install(FILES ${STICKPUFF_PACKAGING_OUT}/stickpuff.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${STICKPUFF_PACKAGING_OUT}/stickpuff-replay.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The leaderboard server and its service, run by systemd as a user of its own.
if(TARGET stickpuff-board)
  # The unit names the program by the prefix it is installed under, known
  # only at install time (CPack installs under /usr whatever the build's prefix).
  install(CODE "
    file(READ \"${STICKPUFF_PACKAGING_DIR}/stickpuff-board.service.in\" unit)
    string(REPLACE \"@STICKPUFF_BOARD_BINDIR@\" \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\"
      unit \"\${unit}\")
    file(WRITE \"${STICKPUFF_PACKAGING_OUT}/stickpuff-board.service\" \"\${unit}\")")
  install(TARGETS stickpuff-board RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${STICKPUFF_PACKAGING_OUT}/stickpuff-board.service DESTINATION lib/systemd/system)
  install(FILES ${STICKPUFF_PACKAGING_OUT}/stickpuff-board.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/LICENSE
  ${STICKPUFF_PACKAGING_DIR}/copyright ${STICKPUFF_PACKAGING_OUT}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/third_party/fonts/LICENSE
  DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME LICENSE.DejaVuSans)

# Packages: a .deb for Debian and its derivatives, a .tar.gz of the same tree.
set(CPACK_PACKAGE_NAME stickpuff)
set(CPACK_PACKAGE_VENDOR "The stickpuff developers")
set(CPACK_PACKAGE_CONTACT "The stickpuff developers <stickpuff@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "side-scrolling platform game with a stick figure")
set(CPACK_PACKAGE_DESCRIPTION [[
A stick figure walks across a tile world that scrolls beneath it, jumps,
bumps its head on the blocks above, lands on the steps and farts clouds
that drift away across the sky.

Every tick is computed the same way on every machine: a run recorded with
--record replays exactly in the game or in the headless stickpuff-replay
tool, which prints a trace of every frame or writes frames as pictures.]])
set(CPACK_PACKAGE_HOMEPAGE_URL ${PROJECT_HOMEPAGE_URL})
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_PACKAGE_FILE_NAME stickpuff-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
