# The main window's stored design (pictures, waves, key bindings and settings)
# is generated at build time by tools/asset_generator and linked into the game
# library, which reads it back when the window is created.

set(STICKPUFF_ASSET_DIR ${CMAKE_BINARY_DIR}/generated_assets)
set(STICKPUFF_FORM1_DESIGN ${STICKPUFF_ASSET_DIR}/form1.design)
set(STICKPUFF_ICON_SIZES 32 64 128 256)
set(STICKPUFF_ICONS ${STICKPUFF_ASSET_DIR}/icon.ico)
foreach(size ${STICKPUFF_ICON_SIZES})
  list(APPEND STICKPUFF_ICONS ${STICKPUFF_ASSET_DIR}/icon-${size}.png)
endforeach()
# The icons of the game installed from its web page (cmake/Web.cmake).
set(STICKPUFF_APP_ICON_SIZES 192 512)
foreach(size ${STICKPUFF_APP_ICON_SIZES})
  list(APPEND STICKPUFF_ICONS ${STICKPUFF_ASSET_DIR}/app-icon-${size}.png)
endforeach()

# The same run writes the tiles as a tileset for the Tiled editor, which the
# levels are drawn with (cmake/Levels.cmake ships it beside them).
set(STICKPUFF_TILESET_FILES
  ${STICKPUFF_ASSET_DIR}/stickpuff-tiles.tsx ${STICKPUFF_ASSET_DIR}/stickpuff-tiles.png)

add_custom_command(
  OUTPUT ${STICKPUFF_FORM1_DESIGN} ${STICKPUFF_ICONS} ${STICKPUFF_TILESET_FILES}
  COMMAND stickpuff_asset_generator ${STICKPUFF_ASSET_DIR}
  DEPENDS stickpuff_asset_generator
  COMMENT "Drawing the artwork, synthesising the sounds, writing Form1's stored design and the tileset"
  VERBATIM)
add_custom_target(stickpuff_assets DEPENDS ${STICKPUFF_FORM1_DESIGN})
add_dependencies(stickpuff_lib stickpuff_assets)

# embed_file regenerates its source when the design changes, so a new design relinks the game.
embed_file(stickpuff_lib ${STICKPUFF_FORM1_DESIGN} stickpuff_form1_design)
embed_file(stickpuff_lib ${STICKPUFF_ASSET_DIR}/icon-64.png stickpuff_window_icon)
