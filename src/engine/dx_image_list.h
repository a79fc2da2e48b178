#pragma once
// The picture list: named picture entries on the display.

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string_view>

#include "engine/name_index.h"
#include "engine/picture.h"

namespace stickpuff::engine {

class TDXImageList {
 public:
  // Appends an entry; entries keep their addresses for the life of the list.
  TPictureCollectionItem& Add(TPictureCollectionItem item);
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  TPictureCollectionItem& operator[](int32_t index) {
    return items_.at(static_cast<size_t>(index));
  }

  // The entry named `name`, any letter case. Throws "Image '%s' not found".
  // The frame asks for the same name hundreds of times running, so the last
  // name found is remembered and the same bytes skip the hashing.
  TPictureCollectionItem& Find(std::string_view name) {
    if (name.size() == last_size_ && SameBytes(name, last_name_.data())) {
      return items_[last_position_];
    }
    return FindAndRemember(name);
  }

  // Display notifications: build the patterns after the display's OnInitialize
  // handler has run (and again after a restore); release them at finalise.
  void Restore();
  void Finalize();

 private:
  // Names are a few bytes long: a plain loop beats a call to the library's memcmp.
  static bool SameBytes(std::string_view name, const char* remembered) {
    for (size_t i = 0; i < name.size(); ++i) {
      if (name[i] != remembered[i]) return false;
    }
    return true;
  }
  TPictureCollectionItem& FindAndRemember(std::string_view name);

  std::deque<TPictureCollectionItem> items_;
  TNameIndex index_;
  std::array<char, 32> last_name_{};
  size_t last_size_ = SIZE_MAX;  // no name remembered
  size_t last_position_ = 0;     // of the remembered entry
};

}  // namespace stickpuff::engine
