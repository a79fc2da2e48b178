#include "app/form1.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "app/level_menu_view.h"
#include "app/sound_notice.h"
#include "app/tick_time.h"
#include "app/try_timer.h"
#include "assets/stored_design.h"
#include "clouds/random.h"
#include "engine/rounding.h"
#include "player/player.h"
#include "player/player_state.h"
#include "world/finish_line.h"
#include "world/level.h"
#include "world/level_digest.h"

namespace stickpuff::app {
namespace {

// The time `ticks` beside `best`: "+0:00.32 (+20 ticks)" behind it, "-..." ahead.
std::string Difference(uint64_t ticks, uint64_t best) {
  const bool behind = ticks >= best;
  const uint64_t apart = behind ? ticks - best : best - ticks;
  const char sign = behind ? '+' : '-';
  // Built up rather than added together, which GCC 12 warns of wrongly (-Wrestrict).
  std::string text(1, sign);
  text += FormatTicks(static_cast<int64_t>(apart));
  text += " (";
  text += sign;
  text += std::to_string(apart);
  text += " ticks)";
  return text;
}

}  // namespace

TForm1::TForm1(TPlatformServices& platform)
    : DXDraw1(platform.Presenter, platform.Font),
      DXTimer1(platform.Clock),
      DXInput1(platform.Keyboard, platform.Joystick),
      DXSound1(platform.Audio),
      clock_(platform.Clock) {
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
    last_tiles_ = world::TTileWindow::Current();
    Started.Notify();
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
  try_.Start();
  try_moves_ = 0;
  ghost_on_level_ = ghost_ && ghost_->LevelDigest == world::LevelDigest(Level);
}

void TForm1::SetGhost(std::shared_ptr<const TGhost> ghost) {
  ghost_ = std::move(ghost);
  ghost_on_level_ = ghost_ && ghost_->LevelDigest == world::LevelDigest(Level);
}

void TForm1::NoticeGhostAtRestart() {
  if (!Racing() || try_.Finished() || player::Player == nullptr) return;
  const player::Tplayer& figure = *player::Player;
  const engine::TImageSprite::TPlacement placed = figure.Placement();
  const int32_t map_x = world::ViewToMap(engine::TRect::At(placed.X, placed.Y, 1, 1)).Left;
  const std::optional<int64_t> ahead = ghost_->TicksAhead(try_moves_, map_x);
  if (ahead) ShowNotice(GhostComparisonText(*ahead));
}

void TForm1::Restart() {
  NoticeGhostAtRestart();
  DXDraw1.Invalidate();  // a new map and new sprites: nothing on the screen stays
  DXSpriteEngine1.Engine.Clear();
  world::ResetWorld();
  player::ResetPlayerState();
  clouds::RandSeed = 0;
  Restarting.Notify();
  FormShow();
  last_tiles_ = world::TTileWindow::Current();
  Restarted.Notify();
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
  // A fall out of the view ends the try between two ticks, as Backspace does
  // (and is recorded as it is), so the player never waits for a figure that
  // cannot come back.
  if (try_.FallRestartDue() && RestartKeyEnabled) Restart();
  DXInput1.Update();
  if (!DXDraw1.CanDraw()) return;

  // The frame is drawn as fill, sky, tiles, sprites, text, in that order, but
  // only where something changed, which is known once the sprites have moved.
  // So the moves come first; they read no pixel. The tiles still show the
  // scroll the previous tick's moves left, taken before these moves. A check
  // that draws nothing need not read them at all (most of its time otherwise).
  const world::TTileWindow tiles = DrawsFrames ? world::TTileWindow::Current() : last_tiles_;
  engine::TSpriteEngine& engine = DXSpriteEngine1.Engine;
  if (try_.Finished()) {
    DrawFrame(tiles);  // the finish stopped the figure: only the panel's frame
    return;
  }
  engine.SweepDead();
  engine.MoveAll(MoveCount);
  ++try_moves_;
  if (Level.Finish) {
    // After the moves, on the figure's box as the sprite engine draws it.
    const player::Tplayer& figure = *player::Player;
    const engine::TRect box = engine::TRect::At(engine::Trunc(figure.X), engine::Trunc(figure.Y),
                                                figure.Width, figure.Height);
    try_.Ticked(world::TouchesFinish(Level, box), box.Top >= ClientHeight);
    if (try_.Finished()) {
      DXDraw1.Invalidate();  // the panel covers the view
      // The one place the end of a try is announced.
      NotifyFinished(*try_.FinishTick());
    }
  }
  DrawFrame(tiles);
}

void TForm1::DrawStill() {
  if (!shown_ || !DXDraw1.CanDraw()) return;
  DrawFrame(last_tiles_);
}

void TForm1::DrawFrame(const world::TTileWindow& tiles) {
  last_tiles_ = tiles;
  if (!DrawsFrames) return;
  engine::TSpriteEngine& engine = DXSpriteEngine1.Engine;
  const THeadsUpText text = HeadsUpText();
  shown_notice_ = text[2].Text;

  const bool lost = DXDraw1.BeginFrame();
  engine::TSurface& surface = DXDraw1.Surface();
  // The menu covers much and changes seldom: when it does, all is drawn.
  LevelMenu.SetView(surface.Bounds());
  // So does the finish panel, which says more or less once the ghost is
  // shown or hidden over it.
  std::vector<std::string> panel = FinishPanelLines();
  const bool panel_changed = panel != panel_lines_;
  panel_lines_ = std::move(panel);
  const bool everything = LevelMenu.TakeChanged() || lost || panel_changed;
  engine::TPictureCollectionItem& sky = DXImageList1.Find("sky");
  engine::TPictureCollectionItem& tile_images = DXImageList1.Find("tiles");
  const TGhostLook ghost = CurrentGhostLook();
  const engine::TDamage& damage =
      damage_.Collect(everything, surface.Bounds(), tiles, tile_images, engine, ghost, text);
  for (const engine::TRect& rect : damage.Rects()) {
    surface.SetClip(rect);
    FillAroundSky(sky);
    sky.Draw(surface, 0, 0, 0);
    DrawTileWindow(tiles);
    // Over the tiles, under the sprites: the figure the player steers and its
    // clouds are never hidden by one that is only there to be raced.
    DrawGhost(surface, ghost);
    engine.DrawAll();
    DrawHeadsUpText(text);
    DrawFinishPanel(panel_lines_);
    DrawLevelMenu(LevelMenu, surface, DXDraw1.Canvas(), tile_images);
  }
  surface.ClearClip();
  DXDraw1.Canvas().Release();
  if (DXDraw1.CanDraw()) {
    DXDraw1.Flip(damage);
    damage_.Presented();
  }
}

TGhostLook TForm1::CurrentGhostLook() {
  if (!Racing() || player::Player == nullptr) return {};
  return GhostLook(ghost_->At(try_moves_), DXImageList1.Find("player"),
                   player::Player->Placement());
}

void TForm1::ShowNotice(std::string text) {
  notice_ = std::move(text);
  notice_since_ = clock_.Milliseconds();
}

std::string TForm1::NoticeText() {
  if (paused_) return kPausedNotice;
  if (!notice_.empty() && clock_.Milliseconds() - notice_since_ >= kNoticeMs) notice_.clear();
  return notice_;
}

bool TForm1::StillFrameDue() {
  return shown_ && NoticeText() != shown_notice_;
}

void TForm1::FillAroundSky(const engine::TPictureCollectionItem& sky) {
  engine::TSurface& surface = DXDraw1.Surface();
  const engine::TRect clip = surface.Clip();
  const engine::TRect covered = sky.Opaque(0) ? sky.Extent(0, 0, 0) : engine::TRect{};
  engine::ForEachPartOutside(clip, covered, [&](const engine::TRect& part) {
    surface.SetClip(part);
    surface.Fill(0);
  });
  surface.SetClip(clip);
}

void TForm1::DrawTileWindow(const world::TTileWindow& tiles) {
  engine::TSurface& surface = DXDraw1.Surface();
  const engine::TRect& clip = surface.Clip();
  for (int32_t i = 0; i < world::TileWindowCells; ++i) {
    const int32_t y = tiles.Y(i);
    if (y >= clip.Bottom || y + world::TileSize <= clip.Top) continue;
    for (int32_t j = 0; j < world::TileWindowCells; ++j) {
      const int32_t x = tiles.X(j);
      if (x >= clip.Right || x + world::TileSize <= clip.Left) continue;
      DXImageList1.Find("tiles").Draw(surface, x, y, tiles.Tile(j, i));
    }
  }
}

THeadsUpText TForm1::HeadsUpText() {
  engine::TCanvas& canvas = DXDraw1.Canvas();
  canvas.BrushStyle = engine::TBrushStyle::bsClear;
  canvas.Font.Color = 0;  // clBlack
  canvas.Font.Size = 20;
  THeadsUpText text;
  text[0].Text = "FPS: " + std::to_string(DXTimer1.TickRate());
  text[1].Y = 30;
  text[1].Text = std::to_string(engine::Round(player::Player->FramePos));
  text[2].Y = 60;
  text[2].Text = NoticeText();
  if (Level.Finish && ShowTimer) {
    // Right-aligned, the text's own width measured at the left edge first.
    text[3].Text = FormatTicks(static_cast<int64_t>(try_.Ticks()));
    const int32_t width = canvas.TextExtent(0, 0, text[3].Text).Right;
    text[3].X = DXDraw1.Surface().Bounds().Right - width - 8;
  }
  for (THeadsUpLine& line : text) {
    line.Color = canvas.Font.Color;
    line.Extent = canvas.TextExtent(line.X, line.Y, line.Text);
  }
  return text;
}

void TForm1::DrawHeadsUpText(const THeadsUpText& text) {
  engine::TCanvas& canvas = DXDraw1.Canvas();
  for (const THeadsUpLine& line : text) canvas.TextOut(line.X, line.Y, line.Text);
}

std::vector<std::string> TForm1::FinishPanelLines() const {
  if (!try_.Finished()) return {};
  const uint64_t ticks = *try_.FinishTick();
  std::vector<std::string> lines = {
      "Finished in " + FormatTicks(static_cast<int64_t>(ticks)) + " (" + std::to_string(ticks) +
          " ticks)",
      BestBefore ? "Best before: " + FormatTicks(static_cast<int64_t>(*BestBefore))
                 : std::string("No best yet"),
      BestBefore ? Difference(ticks, *BestBefore) : std::string(),
  };
  if (Racing() && ghost_->FinishTick) {
    lines.push_back(GhostComparisonText(static_cast<int64_t>(*ghost_->FinishTick) -
                                        static_cast<int64_t>(ticks)));
  }
  lines.push_back(FinishChoices);
  return lines;
}

void TForm1::DrawFinishPanel(const std::vector<std::string>& lines) {
  if (lines.empty()) return;
  constexpr int32_t kLineHeight = 34;
  constexpr int32_t kMargin = 16;
  engine::TSurface& surface = DXDraw1.Surface();
  engine::TCanvas& canvas = DXDraw1.Canvas();
  const engine::TColor was = canvas.Font.Color;
  int32_t widest = 0;
  for (const std::string& line : lines) {
    widest = std::max(widest, canvas.TextExtent(0, 0, line).Right);
  }
  const engine::TRect view = surface.Bounds();
  const int32_t width = widest + 2 * kMargin;
  const int32_t height = static_cast<int32_t>(std::size(lines)) * kLineHeight + 2 * kMargin;
  const engine::TRect box =
      engine::TRect::At((view.Right - width) / 2, (view.Bottom - height) / 2, width, height);
  const engine::TRect clip = surface.Clip();
  surface.SetClip(clip.Intersection(box));
  surface.Fill(engine::RGBPixel(24, 32, 56));
  surface.SetClip(clip);
  canvas.Font.Color = 0x00FFFFFF;  // white on the dark box
  int32_t y = box.Top + kMargin;
  for (const std::string& line : lines) {
    canvas.TextOut(box.Left + kMargin, y, line);
    y += kLineHeight;
  }
  canvas.Font.Color = was;
}

}  // namespace stickpuff::app
