#pragma once
// A scene of the game for timing a frame: the real TForm1 on headless back ends
// with the real heads-up font, as the replay tool runs it, driven through a
// fixed loop of inputs. The frame benchmark and stickpuff-compose-time (which
// also runs under node, built to WebAssembly) time the same scene. Besides the
// walking scene there are a standing one and a scrolling one; as the game's
// state is shared, one scene plays at a time, between Enter() and Leave().

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/form1.h"
#include "app/platform_services.h"
#include "clouds/random.h"
#include "engine/dx_input.h"
#include "engine/dx_sound.h"
#include "engine/platform_interfaces.h"
#include "platform/ttf_font.h"
#include "player/player.h"
#include "player/player_state.h"
#include "replay/unit_state.h"
#include "world/level.h"

namespace stickpuff::bench {

class TBenchKeys final : public engine::IKeyboardSource {
 public:
  bool KeyDown(uint32_t virtual_key) override {
    return std::find(held.begin(), held.end(), virtual_key) != held.end();
  }
  std::vector<uint32_t> held;
};

constexpr uint32_t KeyLeft = 0x25;
constexpr uint32_t KeyRight = 0x27;
constexpr uint32_t KeyFart = 0x58;

enum class TSceneKind {
  // A fixed loop of inputs: 60 frames walking right, a fart, 60 frames walking
  // left, a fart. The player walks back and forth on the floor and three to
  // four clouds are alive at any time.
  Walking,
  // Nothing held: the figure stands, only its animation and the text change.
  Standing,
  // On `level`, the Right arrow held past the right margin: the view scrolls
  // every frame. Near the map's end the scroll is set back 50 columns.
  Scrolling,
};

class TScene {
 public:
  static constexpr int LoopFrames = 60 + 41 + 60 + 41;

  explicit TScene(TSceneKind kind = TSceneKind::Walking,
                  const world::TLevel& level = world::BuiltInLevel())
      : kind_(kind) {
    world::ResetWorld();
    player::ResetPlayerState();
    clouds::RandSeed = 0;
    form = std::make_unique<app::TForm1>(services_);
    form->Level = level;
    form->Show();
    for (int i = 0; i < 40; ++i) Frame();  // the fall from the start onto the floor
    if (kind_ == TSceneKind::Scrolling) player::Player->X = 541;
    for (int i = 0; i < 3 * LoopFrames; ++i) Frame();
  }

  // This scene's game takes over the shared state, which Leave() keeps for it.
  void Enter() { state_.Put(); }
  void Leave() { state_ = replay::TUnitState::Take(); }

  void Frame() {
    const int at = step_++ % LoopFrames;
    keys_.held.clear();
    if (kind_ == TSceneKind::Scrolling) {
      keys_.held.push_back(KeyRight);
      if (world::ScrollCol >= 70) {
        world::ScrollCol -= 50;
        player::Player->X = 541;
      }
    } else if (kind_ == TSceneKind::Walking) {
      if (at < 60) {
        keys_.held.push_back(KeyRight);
      } else if (at == 60 || at == 161) {
        keys_.held.push_back(KeyFart);
      } else if (at >= 101 && at < 161) {
        keys_.held.push_back(KeyLeft);
      }
    }
    clock_.Advance(16);
    form->DXTimer1.Check();
  }

  engine::TSurface& Surface() { return form->DXDraw1.Surface(); }
  engine::TSpriteEngine& Engine() { return form->DXSpriteEngine1.Engine; }

  // The tile window as the frame draws it: 21 x 21 cells, the entry looked up by name each time.
  void DrawTileWindow() {
    for (int32_t i = 0; i < world::TileWindowCells; ++i) {
      for (int32_t j = 0; j < world::TileWindowCells; ++j) {
        const int32_t tile =
            world::TileAt(int64_t{world::ScrollCol} + j, int64_t{world::ScrollRow} + i);
        form->DXImageList1.Find("tiles").Draw(Surface(), world::TileWindowX(j),
                                              world::TileWindowY(i), tile);
      }
    }
  }

  // A frame's drawing without its input, moves and text: fill, sky, tiles, sprites.
  void Compose() {
    Surface().Fill(0);
    form->DXImageList1.Find("sky").Draw(Surface(), 0, 0, 0);
    DrawTileWindow();
    Engine().DrawAll();
  }

 private:
  TSceneKind kind_;
  replay::TUnitState state_;
  engine::TManualClock clock_;
  engine::TNullPresenter presenter_;
  platform::TTTFFontRasterizer font_;
  TBenchKeys keys_;
  engine::TNoJoystick joystick_;
  engine::TNoAudioDevice no_sound_;
  app::TPlatformServices services_{clock_, presenter_, font_, keys_, joystick_, &no_sound_};

 public:
  std::unique_ptr<app::TForm1> form;

 private:
  int step_ = 0;
};

}  // namespace stickpuff::bench
