// What the player changes as the game runs: the sound keys' steps, the scale
// kept for the next start, and the scale a display's own scaling asks for.

#include "settings/player_changes.h"

#include <gtest/gtest.h>

#include "platform/display_scale.h"
#include "platform/sdl_input_names.h"

namespace stickpuff::settings {
namespace {

// The steps are 10 wide and build on one another: 100 stays 100, then 90 and 80, and muting leaves
// the 80 in place for the steps after it.
TEST(SoundKeys, StepTheVolumeWithinItsRangeAndMuteTogglesWithoutLosingIt) {
  TSettings settings = DefaultSettings(platform::TSDLInputNames());
  ApplySoundAction(settings, TGameAction::VolumeUp);
  EXPECT_EQ(settings.Volume, 100) << "no louder than the sounds were made";
  for (int expected : {90, 80}) {
    ApplySoundAction(settings, TGameAction::VolumeDown);
    EXPECT_EQ(settings.Volume, expected);
  }
  ApplySoundAction(settings, TGameAction::Mute);
  EXPECT_TRUE(settings.Muted);
  EXPECT_EQ(settings.Volume, 80);
  ApplySoundAction(settings, TGameAction::Mute);
  EXPECT_FALSE(settings.Muted);
  ApplySoundAction(settings, TGameAction::Mute);
  ApplySoundAction(settings, TGameAction::VolumeUp);
  EXPECT_FALSE(settings.Muted) << "turning it up is wanting to hear it";
  EXPECT_EQ(settings.Volume, 90);
  // Nine steps take 90 down to 0; the other three show that it stops there instead of going
  // negative.
  for (int i = 0; i < 12; ++i) ApplySoundAction(settings, TGameAction::VolumeDown);
  EXPECT_EQ(settings.Volume, 0);
}

TEST(RememberedScale, TheScaleInUseIsKeptUnlessItCameFromTheDisplay) {
  // The scale in use is kept except where nothing was chosen and it equals the display's own: 2 in
  // use on a 2x display keeps kAutomaticScale, while 3 on the same display is kept as 3.
  const struct {
    const char* what;
    int32_t chosen, automatic, in_use, kept;
  } cases[] = {
      {"--scale 2 once", 2, 1, 2, 2},
      {"a scaled window resized to show 3x", 2, 1, 3, 3},
      {"nothing chosen, a plain window", kAutomaticScale, 1, kAutomaticScale, kAutomaticScale},
      {"nothing chosen, 2x from a high-DPI display", kAutomaticScale, 2, 2, kAutomaticScale},
      {"the display's 2x window resized to show 3x", kAutomaticScale, 2, 3, 3},
      {"--scale 1: kept, the frame's size fixed", 1, 2, 1, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ScaleToKeep(c.chosen, c.automatic, c.in_use), c.kept) << c.what;
  }
}

TEST(DisplayScaling, IsTheWholeScaleNearestTheDisplaysDotsPerInchOver96) {
  // 143 / 96 is just under 1.5 and gives 1, 144 / 96 is 1.5 and gives 2, and 240 / 96 = 2.5 gives
  // 3, so halves go up. Zero and negative readings give 1, and 5000 stops at 8.
  const struct {
    float dpi;
    int32_t scale;
  } cases[] = {{0.0f, 1},   {-5.0f, 1},  {72.0f, 1},  {96.0f, 1},  {120.0f, 1}, {143.0f, 1},
               {144.0f, 2}, {192.0f, 2}, {240.0f, 3}, {288.0f, 3}, {384.0f, 4}, {5000.0f, 8}};
  for (const auto& c : cases) EXPECT_EQ(platform::DisplayScaling(c.dpi), c.scale) << c.dpi;
}

}  // namespace
}  // namespace stickpuff::settings
