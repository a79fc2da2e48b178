#pragma once
// Reads a stored form design (layout in design_format.h) into a tree of objects
// and their property records, in stored order. Applying the records to the
// components is the caller's business; this reader only checks the layout.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace stickpuff::assets {

enum class TValueKind : uint8_t { Integer, Boolean, String, Ident, Set, Binary, Collection };

struct TDesignProperty {
  std::string Name;
  TValueKind Kind = TValueKind::Integer;
  int32_t Integer = 0;
  bool Boolean = false;
  std::string Text;                                 // String, Ident
  std::vector<std::string> Set;                     // Set: its identifiers
  std::span<const uint8_t> Binary;                  // Binary: points into the stream
  std::vector<std::vector<TDesignProperty>> Items;  // Collection: each item's records
};

struct TDesignObject {
  std::string ClassName;
  std::string Name;
  std::vector<TDesignProperty> Properties;
  std::vector<TDesignObject> Children;
};

// Throws engine::EComponentError("Invalid stream format") for anything but one
// complete, well-formed object. Never reads outside `stream`; what it allocates
// is bounded by a small multiple of the stream's size. Binary values refer to
// `stream`, which must outlive the result.
TDesignObject ReadDesignStream(std::span<const uint8_t> stream);

}  // namespace stickpuff::assets
