// The order the levels are played in, and which level "next level" starts.

#include "app/level_order.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/level_choice.h"
#include "platform/file_gate.h"
#include "world/level_file.h"

namespace stickpuff::app {
namespace {

using TNames = std::vector<std::string>;

// Names outside the shipped order follow it sorted by name, whatever order they arrive in: mine
// goes in before abyss and comes out after it. A name given twice is kept once.
TEST(LevelOrder, ShippedLevelsGentlestFirstThenThePlayersOwnThenClassic) {
  EXPECT_EQ(InPlayOrder({"classic", "gaps", "hills", "mine", "peaks", "stairs", "abyss"}),
            (TNames{"hills", "stairs", "gaps", "peaks", "abyss", "mine", "classic"}));
  EXPECT_EQ(InPlayOrder({"gaps", "gaps", "classic"}), (TNames{"gaps", "classic"}));
  EXPECT_EQ(InPlayOrder({}), TNames{});
}

// The last level in the order has no next one and does not fall through to classic. A name the
// order does not know leads to its first level, as classic does.
TEST(LevelOrder, NextLevelFollowsTheOrderAndClassicLeadsToTheFirst) {
  const TNames shipped = {"classic", "gaps", "hills", "peaks", "stairs"};
  const struct {
    const char* from;
    std::optional<std::string> next;
  } cases[] = {
      {"hills", "stairs"},  {"stairs", "gaps"},
      {"gaps", "peaks"},    {"peaks", std::nullopt},  // the hardest is the last
      {"classic", "hills"}, {"a map of my own", "hills"},
  };
  for (const auto& c : cases) EXPECT_EQ(NextLevel(c.from, shipped), c.next) << c.from;
  EXPECT_EQ(NextLevel("classic", {"classic"}), std::nullopt) << "nothing to go on to";
}

TEST(LevelOrder, EveryShippedLevelIsInTheOrderAndHasAFinishButClassic) {
  const std::vector<std::filesystem::path> folders = {STICKPUFF_LEVELS_DIR};
  const TNames shipped = ShippedLevelNames(folders);
  // Building the expected list from kLevelOrder makes a shipped level without a place there fail
  // the comparison, since it would land among the player's own.
  TNames expected = kLevelOrder;
  expected.push_back(kFreePlayLevel);
  EXPECT_EQ(InPlayOrder(shipped), expected) << "a level that comes with the game has its place";
  for (const std::string& name : shipped) {
    const world::TLevel level = LoadLevel(name, folders, platform::SystemFileGate());
    EXPECT_EQ(level.Finish.has_value(), name != kFreePlayLevel) << name;
    if (level.Finish) {
      // Ninety columns of 32 pixels: a finish that starts left of 2880 fails.
      EXPECT_GE(level.Finish->Left, 90 * 32) << name << ": the finish is at the far end";
    }
  }
}

}  // namespace
}  // namespace stickpuff::app
