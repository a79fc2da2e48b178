#pragma once
// Finds a collection entry by name without regard to letter case, through a
// hash of the lower-cased name: only entries of equal hash are compared.
// Lookups allocate nothing, since the frame loop makes hundreds per frame.

#include <cstdint>
#include <string_view>
#include <vector>

namespace stickpuff::engine {

class TNameIndex {
 public:
  // Rebuilds the index over `names`; position i of the result refers to names[i].
  void Rebuild(const std::vector<std::string_view>& names);
  // The position of the first entry named `name`, or -1.
  int32_t Find(std::string_view name) const;

  static uint32_t Hash(std::string_view name);
  static bool SameName(std::string_view a, std::string_view b);

 private:
  struct TSlot {
    uint32_t Hash = 0;
    int32_t Position = -1;  // -1: empty slot
  };
  std::vector<TSlot> slots_;
  std::vector<std::string_view> names_;
};

}  // namespace stickpuff::engine
