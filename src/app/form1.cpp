#include "app/form1.h"

#include <string>

#include "assets/stored_design.h"
#include "clouds/random.h"
#include "engine/rounding.h"
#include "player/player.h"
#include "player/player_state.h"
#include "world/level.h"

namespace stickpuff::app {

TForm1::TForm1(TPlatformServices& platform)
    : DXDraw1(platform.Presenter, platform.Font),
      DXTimer1(platform.Clock),
      DXInput1(platform.Keyboard, platform.Joystick),
      DXSound1(platform.Audio) {
  DXDraw1.Bind(DXImageList1);
  DXDraw1.Bind(DXSpriteEngine1.Engine);
  DXWaveList1.DXSound = &DXSound1;
  const assets::TFormDesign design =
      assets::LoadForm1Design({DXDraw1, DXTimer1, DXImageList1, DXInput1, DXWaveList1, DXSound1});
  Caption = design.Caption;
  OuterWidth = design.Width;
  OuterHeight = design.Height;
  ClientWidth = design.ClientWidth;
  ClientHeight = design.ClientHeight;
  DesktopCenter = design.DesktopCenter;
  if (DXSound1.AutoInitialize) DXSound1.Initialize(DXWaveList1);
  DXDraw1.SetControlSize(ClientWidth, ClientHeight);
  DXDraw1.OnInitialize = [this] { DXDraw1Initialize(); };
  DXDraw1.OnFinalize = [this] { DXDraw1Finalize(); };
  DXTimer1.OnTimer = [this](uint32_t lag) { DXTimer1Timer(lag); };
}

TForm1::~TForm1() {
  DXDraw1.Finalize();
}

void TForm1::Show(const std::function<void()>& make_visible) {
  if (!shown_) {
    shown_ = true;
    FormShow();
  }
  if (make_visible) make_visible();
  if (DXDraw1.AutoInitialize) DXDraw1.Initialize();
}

void TForm1::FormShow() {
  player::SetUpPlayer(DXSpriteEngine1.Engine, DXImageList1, DXInput1, DXWaveList1);
  world::LayOutLevel(Level);
  player::Player->X = Level.StartX;
  player::Player->Y = Level.StartY;
  player::InAir = false;
}

void TForm1::Restart() {
  DXSpriteEngine1.Engine.Clear();
  world::ResetWorld();
  player::ResetPlayerState();
  clouds::RandSeed = 0;
  FormShow();
  if (OnRestart) OnRestart();
}

void TForm1::DXDraw1Initialize() {
  DXTimer1.Interval = 16;
  DXTimer1.SetEnabled(true);
  DXImageList1.Find("player").SetTransparentColor(0x00FF0000);  // pure blue, as 0x00BBGGRR
}

void TForm1::DXDraw1Finalize() {
  DXTimer1.SetEnabled(false);
}

void TForm1::FormKeyDown(uint16_t Key, TShiftState Shift) {
  (void)Shift;
  if (Key == VK_ESCAPE) Close();
  if (Key == VK_BACK && shown_ && RestartKeyEnabled) Restart();
}

void TForm1::DXTimer1Timer(uint32_t LagCount) {
  (void)LagCount;  // a slow machine plays slower; it never catches up
  DXInput1.Update();
  if (!DXDraw1.CanDraw()) return;

  engine::TSurface& surface = DXDraw1.Surface();
  surface.Fill(0);
  DXImageList1.Find("sky").Draw(surface, 0, 0, 0);
  DrawTileWindow();

  engine::TSpriteEngine& engine = DXSpriteEngine1.Engine;
  engine.SweepDead();
  engine.MoveAll(MoveCount);
  engine.DrawAll();

  DrawHeadsUpText();
  if (DXDraw1.CanDraw()) DXDraw1.Flip();
}

void TForm1::DrawTileWindow() {
  engine::TSurface& surface = DXDraw1.Surface();
  for (int32_t i = 0; i < world::TileWindowCells; ++i) {
    for (int32_t j = 0; j < world::TileWindowCells; ++j) {
      const int32_t tile =
          world::TileAt(int64_t{world::ScrollCol} + j, int64_t{world::ScrollRow} + i);
      DXImageList1.Find("tiles").Draw(surface, world::TileWindowX(j), world::TileWindowY(i), tile);
    }
  }
}

void TForm1::DrawHeadsUpText() {
  engine::TCanvas& canvas = DXDraw1.Canvas();
  canvas.BrushStyle = engine::TBrushStyle::bsClear;
  canvas.Font.Color = 0;  // clBlack
  canvas.Font.Size = 20;
  canvas.TextOut(0, 0, "FPS: " + std::to_string(DXTimer1.TickRate()));
  canvas.TextOut(0, 30, std::to_string(engine::Round(player::Player->FramePos)));
  canvas.Release();
}

}  // namespace stickpuff::app
