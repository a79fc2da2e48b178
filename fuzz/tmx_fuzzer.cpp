// ReadLevelText on any text that starts as XML: Tiled's .tmx map reader, its
// tile layers in every form and the tileset it refers to.

#include <cstddef>
#include <cstdint>

#include "level_text_fuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return stickpuff::fuzz::FuzzLevelText(data, size, stickpuff::world::TMapSyntax::Xml, "fuzz.tmx");
}
