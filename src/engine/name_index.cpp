#include <cstddef>

#include "engine/name_index.h"

#include <bit>

namespace stickpuff::engine {
namespace {
constexpr char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
}  // namespace

uint32_t TNameIndex::Hash(std::string_view name) {
  uint32_t h = 2166136261u;  // FNV-1a over the lower-cased bytes
  for (char c : name) {
    h ^= static_cast<uint8_t>(Lower(c));
    h *= 16777619u;
  }
  return h;
}

bool TNameIndex::SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

void TNameIndex::Rebuild(const std::vector<std::string_view>& names) {
  names_ = names;
  const size_t capacity = std::bit_ceil(names.size() * 2 + 2);
  slots_.assign(capacity, TSlot{});
  for (size_t i = 0; i < names.size(); ++i) {
    const uint32_t h = Hash(names[i]);
    size_t at = h & (capacity - 1);
    while (slots_[at].Position >= 0) at = (at + 1) & (capacity - 1);
    slots_[at] = {h, static_cast<int32_t>(i)};
  }
}

int32_t TNameIndex::Find(std::string_view name) const {
  if (slots_.empty()) return -1;
  const uint32_t h = Hash(name);
  const size_t mask = slots_.size() - 1;
  int32_t best = -1;
  // Entries were placed in order, so the first match in probe order is not
  // necessarily the first entry: keep the lowest position among matches.
  for (size_t at = h & mask; slots_[at].Position >= 0; at = (at + 1) & mask) {
    const TSlot& slot = slots_[at];
    if (slot.Hash == h && SameName(names_[static_cast<size_t>(slot.Position)], name) &&
        (best < 0 || slot.Position < best)) {
      best = slot.Position;
    }
  }
  return best;
}

}  // namespace stickpuff::engine
