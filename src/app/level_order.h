#pragma once
// The order the levels are played in: the shipped ones from the gentlest to
// the hardest, then a player's own, then classic, the level to play about in,
// which has no finish and so no place in the order. "Next level" follows it.

#include <optional>
#include <string>
#include <vector>

namespace stickpuff::app {

// The shipped levels with a finish, gentlest first.
inline const std::vector<std::string> kLevelOrder = {"hills", "stairs", "gaps", "peaks"};
// The level without a goal.
inline constexpr const char* kFreePlayLevel = "classic";

// `names` in play order: those of kLevelOrder in its order, then any others
// by name, then classic.
std::vector<std::string> InPlayOrder(std::vector<std::string> names);

// The level after `current` among `names` in play order: from classic (or a
// level not among them) the first, from the last none.
std::optional<std::string> NextLevel(const std::string& current,
                                     const std::vector<std::string>& names);

}  // namespace stickpuff::app
