// ReadDesignStream on any bytes: it either throws its one error or returns a
// tree whose binary values all lie inside the stream.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "assets/design_stream.h"
#include "engine/component_error.h"

namespace {

using stickpuff::assets::TDesignObject;
using stickpuff::assets::TDesignProperty;

void Check(const std::vector<TDesignProperty>& records, std::span<const uint8_t> stream) {
  for (const TDesignProperty& p : records) {
    if (!p.Binary.empty() && (p.Binary.data() < stream.data() ||
                              p.Binary.data() + p.Binary.size() > stream.data() + stream.size())) {
      std::abort();
    }
    for (const auto& item : p.Items) Check(item, stream);
  }
}

void Check(const TDesignObject& object, std::span<const uint8_t> stream) {
  Check(object.Properties, stream);
  for (const TDesignObject& child : object.Children) Check(child, stream);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> stream(data, size);
  try {
    Check(stickpuff::assets::ReadDesignStream(stream), stream);
  } catch (const stickpuff::engine::EComponentError&) {
  }
  return 0;
}
