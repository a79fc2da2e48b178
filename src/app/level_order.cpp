/*
 * Sorts level names into play order by a rank, and finds the level that follows another. NextLevel
 * sorts through InPlayOrder, then takes the free play level out, so it is never offered as the
 * next one.
 */
#include "app/level_order.h"

#include <algorithm>
#include <tuple>

namespace stickpuff::app {
namespace {

// Where `name` goes: its place in kLevelOrder, the others after, classic last.
std::tuple<size_t, std::string> Rank(const std::string& name) {
  // The number is compared first, then the name: "stairs" gives {1, ""}, a player's "cave" {4,
  // "cave"} and classic {5, "classic"}.
  const auto known = std::find(kLevelOrder.begin(), kLevelOrder.end(), name);
  if (known != kLevelOrder.end()) return {static_cast<size_t>(known - kLevelOrder.begin()), ""};
  return {name == kFreePlayLevel ? kLevelOrder.size() + 1 : kLevelOrder.size(), name};
}

}  // namespace

std::vector<std::string> InPlayOrder(std::vector<std::string> names) {
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return Rank(a) < Rank(b); });
  // Equal names have equal ranks, so the sort has put them side by side.
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

std::optional<std::string> NextLevel(const std::string& current,
                                     const std::vector<std::string>& names) {
  std::vector<std::string> order = InPlayOrder(names);
  order.erase(std::remove(order.begin(), order.end(), kFreePlayLevel), order.end());
  const auto at = std::find(order.begin(), order.end(), current);
  // classic ends up here too, since it was removed above. If it was the only name, there is no
  // next level.
  if (at == order.end()) {
    if (order.empty()) return std::nullopt;
    return order.front();
  }
  if (at + 1 == order.end()) return std::nullopt;
  return *(at + 1);
}

}  // namespace stickpuff::app
