#include <cstddef>

#include "engine/dx_image_list.h"

#include "engine/component_error.h"

namespace stickpuff::engine {

TPictureCollectionItem& TDXImageList::Add(TPictureCollectionItem item) {
  items_.push_back(std::move(item));
  std::vector<std::string_view> names;
  names.reserve(items_.size());
  for (const auto& entry : items_) names.emplace_back(entry.Name);
  index_.Rebuild(names);
  return items_.back();
}

TPictureCollectionItem& TDXImageList::Find(std::string_view name) {
  const int32_t at = index_.Find(name);
  if (at < 0) throw EComponentError(FormatMessage("Image '%s' not found", name));
  return items_[static_cast<size_t>(at)];
}

void TDXImageList::Restore() {
  for (auto& item : items_) item.Restore();
}

void TDXImageList::Finalize() {
  for (auto& item : items_) item.Finalize();
}

}  // namespace stickpuff::engine
