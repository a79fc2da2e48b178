#pragma once
// The main window and its seven components. Everything the game does happens in
// the five handlers below; the application loop (src/platform, or a headless
// driver) calls them.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/frame_damage.h"
#include "app/ghost.h"
#include "app/ghost_figure.h"
#include "app/heads_up_text.h"
#include "app/level_menu.h"
#include "app/listeners.h"
#include "app/platform_services.h"
#include "app/try_timer.h"
#include "engine/dx_draw.h"
#include "engine/dx_image_list.h"
#include "engine/dx_input.h"
#include "engine/dx_sound.h"
#include "engine/dx_sprite_engine.h"
#include "engine/dx_timer.h"
#include "engine/dx_wave_list.h"
#include "world/level.h"
#include "world/tile_window.h"

namespace stickpuff::app {

// Modifier keys of a key event; the game never looks at them.
struct TShiftState {
  bool Shift = false;
  bool Alt = false;
  bool Ctrl = false;
};

inline constexpr int32_t MoveCount = 3;
inline constexpr uint16_t VK_BACK = 8;
inline constexpr uint16_t VK_ESCAPE = 27;

class TForm1 {
 public:
  // Creates the components in their stored order and reads the stored design.
  explicit TForm1(TPlatformServices& platform);
  // Finalises the display (which stops the timer) before any component is freed.
  ~TForm1();
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  std::string Caption;
  int32_t OuterWidth = 640;
  int32_t OuterHeight = 480;
  int32_t ClientWidth = 632;
  int32_t ClientHeight = 453;
  bool DesktopCenter = true;

  // The level FormShow lays out; set it before the form is shown.
  world::TLevel Level = world::BuiltInLevel();

  engine::TDXDraw DXDraw1;
  engine::TDXTimer DXTimer1;
  engine::TDXImageList DXImageList1;
  engine::TDXInput DXInput1;
  engine::TDXSpriteEngine DXSpriteEngine1;
  engine::TDXWaveList DXWaveList1;
  engine::TDXSound DXSound1;

  // Handlers.
  void FormShow();
  void DXDraw1Initialize();
  void DXDraw1Finalize();
  void FormKeyDown(uint16_t Key, TShiftState Shift);
  void DXTimer1Timer(uint32_t LagCount);

  // Starts the level again between two ticks: every sprite goes, and the map,
  // the scroll, the player's state and the random source are as when the game
  // started; then FormShow runs as it did then. The frame timer, the display
  // and sounds already playing go on. Backspace and a controller's Back button
  // come here.
  void Restart();
  // The form's events, for whoever follows the game (a recording, a trace,
  // a timer, the finish panel's driver): each is heard by every listener
  // subscribed to it. Started: Show has laid out the level for the first
  // time. Restarted: Restart has laid it out again (recordings note it).
  // Finished: a try reached the finish, after the given count of its ticks;
  // heard once, in the tick that reached it.
  TListeners<> Started;
  TListeners<> Restarted;
  // Restarting: Restart is about to lay the level out again. The try before
  // is over (its notice given), every sprite gone and the unit's state as at
  // the program's start, so a listener may change Level or the ghost here,
  // even play a run headless to make one (replay/ghost_run.h).
  TListeners<> Restarting;
  TListeners<uint64_t> Finished;
  void NotifyFinished(uint64_t tick) { Finished.Notify(tick); }
  // Whether Backspace restarts; off while a recording drives the game. A
  // figure fallen out of the view on a level with a finish starts over only
  // while it is on, else the recording's own restart does it.
  bool RestartKeyEnabled = true;
  // Whether ticks draw their frame. A check of a run only needs its ticks,
  // which are the same either way: the moves read no pixel.
  bool DrawsFrames = true;

  // The try on a level with a finish. Its count of ticks so far, and, once the
  // figure reached the finish, the tick it did (the try's time). From then on
  // the figure and the clouds stand still, as when paused, under a panel with
  // the time, until the level starts again.
  uint64_t TryTicks() const { return try_.Ticks(); }
  std::optional<uint64_t> FinishTick() const { return try_.FinishTick(); }
  // The best time of this level before this try, in ticks, for the panel to
  // compare with; none yet.
  std::optional<uint64_t> BestBefore;
  // What the panel over a finished try says, line by line: the time, the best
  // before it and the difference, how it went against the ghost, and the
  // keys. Nothing before the finish.
  std::vector<std::string> FinishPanelLines() const;
  // The panel's last line: which keys do what after a finish.
  std::string FinishChoices = "R again    N next level    Tab levels";
  // Whether the try's time is shown while playing.
  bool ShowTimer = true;

  // The run raced on this level: drawn see-through at the place its figure
  // had at the same tick of its try, compared with at the finish and at each
  // restart. It only reads its list, so no tick changes with it. Shown only
  // on the level it was run on, and while ShowGhost is on; null for none.
  // Either may be changed at any time: the next frame follows.
  void SetGhost(std::shared_ptr<const TGhost> ghost);
  const std::shared_ptr<const TGhost>& Ghost() const { return ghost_; }
  bool ShowGhost = true;
  // Whether the ghost is raced now: there is one, for this level, and it is shown.
  bool Racing() const { return ghost_on_level_ && ShowGhost; }
  // The ticks the figure moved in this try, on any level (a level with a
  // finish counts them as the try's time too).
  uint64_t TryMoves() const { return try_moves_; }

  // The notice under the heads-up text: shown for kNoticeMs from now (the
  // volume changed), or for as long as the game is paused. Neither changes
  // any tick.
  static constexpr uint32_t kNoticeMs = 1500;
  void ShowNotice(std::string text);
  // The notice given last, shown or already gone.
  const std::string& LastNotice() const { return notice_; }
  void SetPaused(bool paused) { paused_ = paused; }
  bool Paused() const { return paused_; }
  // Draws the frame the last tick drew again, without a tick: nothing moves
  // and no input is read. Only what changed since is drawn (a notice, a
  // window that was resized or uncovered).
  void DrawStill();
  // Whether the notice shown differs from what the frame now has to say
  // (one came, or its time is up): a stopped game then draws a still frame.
  bool StillFrameDue();

  // The level menu, drawn over the frame while it is open. Its driver stops
  // the ticks meanwhile and draws still frames to show it.
  TLevelMenu LevelMenu;

  // Asks the window to close; the loop ends once it sees this.
  void Close() { close_requested_ = true; }
  bool CloseRequested() const { return close_requested_; }

  // The first showing, as the application loop does it: FormShow, then
  // `make_visible` (the back end shows its window), then the display initialises.
  // Throws when the display cannot initialise; FormShow has run by then.
  void Show(const std::function<void()>& make_visible = nullptr);

 private:
  // The black fill, where the opaque sky does not cover it anyway.
  void FillAroundSky(const engine::TPictureCollectionItem& sky);
  void DrawTileWindow(const world::TTileWindow& tiles);
  THeadsUpText HeadsUpText();
  void DrawHeadsUpText(const THeadsUpText& text);
  // The panel over the view once the try finished, saying `lines`
  // (FinishPanelLines): nothing before.
  void DrawFinishPanel(const std::vector<std::string>& lines);
  std::string NoticeText();
  // The ghost as this frame draws it (nothing when not racing).
  TGhostLook CurrentGhostLook();
  // The notice a try ended by a restart leaves: how far ahead of the ghost it was.
  void NoticeGhostAtRestart();
  // Draws the frame over `tiles` where it changed, and shows it.
  void DrawFrame(const world::TTileWindow& tiles);

  engine::IClock& clock_;
  TFrameDamage damage_;
  // The tiles the last frame drew: a still frame draws them again.
  world::TTileWindow last_tiles_;
  std::string notice_;
  uint32_t notice_since_ = 0;
  bool paused_ = false;
  std::string shown_notice_;
  bool close_requested_ = false;
  bool shown_ = false;
  TTryTimer try_;
  uint64_t try_moves_ = 0;
  std::vector<std::string> panel_lines_;  // as the last frame drew them
  std::shared_ptr<const TGhost> ghost_;
  bool ghost_on_level_ = false;  // ghost_ was run on Level (checked at each laying out)
};

}  // namespace stickpuff::app
