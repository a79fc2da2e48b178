# The web page downloads the game, so it carries only the glyphs the game
# draws: printable ASCII, which covers the heads-up text (the frame rate, the
# animation position, the notices, the try's time), the finish panel and the
# level menu's names, cut from DejaVu Sans with fontTools at build time,
# on the build machine. Outlines, hinting and kerning of those glyphs are kept,
# so the text rasterizes to the same pixels: scripts/test-web.sh compares every
# heads-up text the web build renders with the native build's, which embeds the
# whole font. Without fontTools the whole font is embedded, with a warning.
#
# In: STICKPUFF_HUD_FONT (the whole font). Out: STICKPUFF_HUD_FONT (the subset).

find_program(STICKPUFF_FONTTOOLS_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(STICKPUFF_FONTTOOLS_PYTHON)
  execute_process(COMMAND ${STICKPUFF_FONTTOOLS_PYTHON} -c "import fontTools.subset"
                  RESULT_VARIABLE fonttools_missing OUTPUT_QUIET ERROR_QUIET)
endif()
if(NOT STICKPUFF_FONTTOOLS_PYTHON OR fonttools_missing)
  message(WARNING "fontTools is missing (Debian package python3-fonttools): "
                  "the page embeds the whole heads-up font")
  return()
endif()

set(subset ${CMAKE_BINARY_DIR}/generated_assets/DejaVuSans-hud.ttf)
add_custom_command(
  OUTPUT ${subset}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated_assets
  # The defaults keep hinting and kerning and leave the timestamp and the
  # bounding boxes as they were, so the same font always gives the same bytes.
  COMMAND ${STICKPUFF_FONTTOOLS_PYTHON} -m fontTools.subset ${STICKPUFF_HUD_FONT}
          --unicodes=U+0020-007E --drop-tables+=FFTM --output-file=${subset}
  DEPENDS ${STICKPUFF_HUD_FONT}
  COMMENT "Cutting the heads-up glyphs out of DejaVu Sans"
  VERBATIM)
set(STICKPUFF_HUD_FONT ${subset})
