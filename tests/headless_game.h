#pragma once
// A whole game on headless back ends: the real TForm1, a clock that moves only
// when told, a keyboard whose held keys the test sets, and no window.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/form1.h"
#include "clouds/random.h"
#include "engine/dx_input.h"
#include "engine/platform_interfaces.h"
#include "player/player.h"
#include "player/player_state.h"
#include "world/level.h"

namespace stickpuff::testing {

class THeldKeys final : public engine::IKeyboardSource {
 public:
  bool KeyDown(uint32_t virtual_key) override { return held.count(virtual_key) != 0; }
  std::set<uint32_t> held;
};

inline constexpr uint32_t VK_LEFT = 0x25;
inline constexpr uint32_t VK_RIGHT = 0x27;
inline constexpr uint32_t VK_Z = 0x5A;
inline constexpr uint32_t VK_X = 0x58;

struct TInputs {
  bool Left = false;
  bool Right = false;
  bool Jump = false;
  bool Fart = false;
};

class THeadlessGame {
 public:
  // Starts from the program's initial state, shows the form and initialises the display.
  explicit THeadlessGame(engine::IFontRasterizer* font = nullptr,
                         const world::TLevel& level = world::BuiltInLevel()) {
    world::ResetWorld();
    player::ResetPlayerState();
    clouds::RandSeed = 0;
    services_ = std::make_unique<app::TPlatformServices>(app::TPlatformServices{
        clock, presenter, font != nullptr ? *font : null_font_, keys, joystick_});
    form = std::make_unique<app::TForm1>(*services_);
    form->Level = level;
    form->DXWaveList1.OnStart = [this](const engine::TWaveCollectionItem& wave) {
      started_waves.push_back(wave.Name);
    };
    form->Show();
  }

  void Hold(const TInputs& inputs) {
    keys.held.clear();
    if (inputs.Left) keys.held.insert(VK_LEFT);
    if (inputs.Right) keys.held.insert(VK_RIGHT);
    if (inputs.Jump) keys.held.insert(VK_Z);
    if (inputs.Fart) keys.held.insert(VK_X);
  }

  // One frame through the real timer: exactly one tick.
  void Frame() {
    clock.Advance(16);
    form->DXTimer1.Check();
  }
  // n frames with the keys held as they are.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  void Frames(int n, const TInputs& inputs) {
    Hold(inputs);
    Frames(n);
  }

  player::Tplayer& Player() { return *player::Player; }
  engine::TSpriteEngine& Engine() { return form->DXSpriteEngine1.Engine; }
  engine::TSurface& Surface() { return form->DXDraw1.Surface(); }

  engine::TManualClock clock;
  engine::TNullPresenter presenter;
  THeldKeys keys;
  std::unique_ptr<app::TForm1> form;
  // Names of the waves started, in order, device or not.
  std::vector<std::string> started_waves;

 private:
  engine::TNullFontRasterizer null_font_;
  engine::TNoJoystick joystick_;
  std::unique_ptr<app::TPlatformServices> services_;
};

}  // namespace stickpuff::testing
