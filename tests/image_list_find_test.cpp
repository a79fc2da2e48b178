// The image list remembers the last name it found: a repeated lookup must give
// what a fresh one gives, whatever came between.

#include <gtest/gtest.h>

#include <string>

#include "engine/component_error.h"
#include "engine/dx_image_list.h"

namespace stickpuff::engine {
namespace {

TEST(ImageListRememberedName, RepeatsAndNeighboursFindTheirOwnEntries) {
  const std::string long_name(40, 'q');  // longer than the remembered name can hold
  TDXImageList list;
  for (const std::string& name :
       {std::string("tiles"), std::string("tilex"), long_name, std::string("")}) {
    TPictureCollectionItem item;
    item.Name = name;
    list.Add(std::move(item));
  }
  struct TLookup {
    std::string Name;
    int Entry;  // -1: not found
  };
  const TLookup lookups[] = {
      {"tiles", 0},  {"tiles", 0}, {"tilex", 1},   {"TILES", 0}, {"tiles", 0},
      {"tilez", -1}, {"tiles", 0}, {long_name, 2}, {"tiles", 0}, {long_name, 2},
      {"", 3},       {"", 3},      {"tilex", 1},
  };
  for (const TLookup& lookup : lookups) {
    SCOPED_TRACE(lookup.Name);
    if (lookup.Entry < 0) {
      EXPECT_THROW(list.Find(lookup.Name), EComponentError);
    } else {
      EXPECT_EQ(&list.Find(lookup.Name), &list[lookup.Entry]);
    }
  }
  // A name found before and then added again still finds its first entry.
  TPictureCollectionItem again;
  again.Name = "TILEX";
  list.Add(std::move(again));
  EXPECT_EQ(&list.Find("tilex"), &list[1]);
}

}  // namespace
}  // namespace stickpuff::engine
