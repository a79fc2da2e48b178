# The libraries that read level maps and name recordings' levels: pugixml for
# .tmx (XML), nlohmann-json for .tmj (JSON), zlib to inflate compressed tile
# layers, and libsodium for base64 and SHA-256. Native builds take Debian's
# packages; the Windows and web builds find the same names in their library
# prefix (scripts/windows/build-libs.sh, scripts/web/build-libs.sh).
#
# Defines stickpuff::level_libraries, an interface target linking them all.

find_package(pugixml REQUIRED CONFIG)
find_package(nlohmann_json 3.10 REQUIRED CONFIG)
find_package(ZLIB REQUIRED)

# libsodium installs no CMake package, only headers, a library and a .pc file.
find_path(STICKPUFF_SODIUM_INCLUDE_DIR sodium.h REQUIRED)
find_library(STICKPUFF_SODIUM_LIBRARY NAMES sodium libsodium REQUIRED)
if(NOT TARGET stickpuff::sodium)
  add_library(stickpuff::sodium UNKNOWN IMPORTED)
  set_target_properties(stickpuff::sodium PROPERTIES
    IMPORTED_LOCATION "${STICKPUFF_SODIUM_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${STICKPUFF_SODIUM_INCLUDE_DIR}")
  if(STICKPUFF_SODIUM_LIBRARY MATCHES "\\.a$")
    # A static libsodium must not mark its functions as imported from a DLL.
    set_property(TARGET stickpuff::sodium PROPERTY INTERFACE_COMPILE_DEFINITIONS SODIUM_STATIC)
  endif()
endif()

# Static-only prefixes name pugixml's target pugixml::static.
if(TARGET pugixml::pugixml)
  set(STICKPUFF_PUGIXML pugixml::pugixml)
elseif(TARGET pugixml::static)
  set(STICKPUFF_PUGIXML pugixml::static)
else()
  set(STICKPUFF_PUGIXML pugixml)
endif()

add_library(stickpuff_level_libraries INTERFACE)
add_library(stickpuff::level_libraries ALIAS stickpuff_level_libraries)
target_link_libraries(stickpuff_level_libraries INTERFACE
  ${STICKPUFF_PUGIXML} nlohmann_json::nlohmann_json ZLIB::ZLIB stickpuff::sodium)
