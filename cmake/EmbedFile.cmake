# embed_file(target file symbol): links the bytes of `file` into `target` as
#   extern "C" const unsigned char <symbol>[];  extern "C" const std::size_t <symbol>_size;
# The host tool stickpuff_embed writes them as a C++ array, which every
# compiler the game is built with understands, native, Windows and the web.
function(embed_file target file symbol)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/embedded/${symbol}.cpp)
  add_custom_command(
    OUTPUT ${source}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/embedded
    COMMAND stickpuff_embed ${file} ${source} ${symbol}
    DEPENDS ${file} stickpuff_embed
    COMMENT "Embedding ${symbol}"
    VERBATIM)
  target_sources(${target} PRIVATE ${source})
endfunction()
