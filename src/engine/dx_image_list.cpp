/*
 * Keeps the entries in a deque and finds them by position through a name index. Add rebuilds that
 * index, and a successful lookup feeds the one-name memory that the inline Find tries first.
 */
#include <cstddef>

#include "engine/dx_image_list.h"

#include <cstring>

#include "engine/component_error.h"

namespace stickpuff::engine {

TPictureCollectionItem& TDXImageList::Add(TPictureCollectionItem item) {
  items_.push_back(std::move(item));
  std::vector<std::string_view> names;
  names.reserve(items_.size());
  for (const auto& entry : items_) names.emplace_back(entry.Name);
  index_.Rebuild(names);
  last_size_ = SIZE_MAX;
  return items_.back();
}

TPictureCollectionItem& TDXImageList::FindAndRemember(std::string_view name) {
  const int32_t at = index_.Find(name);
  if (at < 0) throw EComponentError(FormatMessage("Image '%s' not found", name));
  TPictureCollectionItem& found = items_[static_cast<size_t>(at)];
  // A name longer than the 32-byte buffer is still found, but the earlier remembered name stays.
  // The bytes are copied because the caller's view may not outlive the call.
  if (name.size() <= last_name_.size()) {
    if (!name.empty()) std::memcpy(last_name_.data(), name.data(), name.size());
    last_size_ = name.size();
    last_position_ = static_cast<size_t>(at);
  }
  return found;
}

void TDXImageList::Restore() {
  for (auto& item : items_) item.Restore();
}

void TDXImageList::Finalize() {
  for (auto& item : items_) item.Finalize();
}

}  // namespace stickpuff::engine
