#pragma once
// The game in a web page: the game as every front end puts it together
// (game::TAssembledGame), on SDL's back ends drawing into the page's canvas,
// with the page's touch controls beside the keyboard, the run kept in memory
// (replay::TKeptRun) and the settings the page keeps in the browser's storage.
// The browser drives it: one Frame() per display frame, never a wait.

#include <SDL.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "app/form1.h"
#include "game/game_assembly.h"
#include "platform/message_loop.h"
#include "platform/sdl_audio.h"
#include "platform/sdl_clock.h"
#include "platform/sdl_input_names.h"
#include "platform/sdl_joystick.h"
#include "platform/sdl_keyboard.h"
#include "platform/sdl_window.h"
#include "platform/ttf_font.h"
#include "platform/web/local_storage_folder.h"
#include "platform/web/touch_controls.h"
#include "replay/kept_run.h"
#include "replay/personal_bests.h"
#include "settings/settings.h"
#include "world/level.h"

namespace stickpuff::platform::web {

class TWebGame {
 public:
  // Opens the window on the canvas and builds the game on the built-in level.
  // SDL's video must be up. Throws when the game cannot be built.
  TWebGame();
  TWebGame(const TWebGame&) = delete;
  TWebGame& operator=(const TWebGame&) = delete;

  // The first showing, as the desktop does it; an error is shown and the game goes on.
  void Show();

  // One frame callback: the messages that came since the last, then one tick if due.
  void Frame();
  // Milliseconds until the next tick is due; 0 when due, a great many when paused.
  uint32_t MillisecondsUntilTick() { return game_.Form().DXTimer1.MillisecondsUntilDue(); }
  // Hands SDL's waiting messages to the message loop.
  void TakeMessages();

  // Starts `level` between two frames, as Backspace starts the level again,
  // and a new run on it. `shipped`: it is one that comes with the game.
  void Play(const world::TLevel& level, bool shipped);
  const world::TLevel& Level() const { return game_.Form().Level; }
  bool LevelIsShipped() const { return shipped_; }

  // One setting from the page: "" when it is taken, else what is wrong (the
  // default then stands for it).
  std::string Set(const std::string& section, const std::string& name, const std::string& value);
  // A setting's value now, or its default; "" for one there is not.
  std::string Get(const std::string& section, const std::string& name) const;
  std::string Default(const std::string& section, const std::string& name) const;

  // Plays an opened recording from the start of its level between two frames.
  // Throws std::runtime_error when it cannot be played.
  void PlayRecording(const std::string& text, const std::string& name);
  // Races the recording `text` (which messages call `name`) as a ghost on the
  // level played, from its start again. Throws std::runtime_error, in one
  // line, for a run that cannot be raced here (another level, unreadable).
  void RaceRun(const std::string& text, const std::string& name);
  // Whether a ghost is raced now (there is one for this level, and it shows).
  bool Racing() const { return game_.Form().Racing(); }
  // What a check of the run opened last found, in one line, as the replay
  // tool's --verify says it: its finish and time, or why it is refused.
  const std::string& OpenedVerdict() const { return opened_verdict_; }

  replay::TKeptRun& Run() { return run_; }
  // The player's best time on each of the levels named (as the level menu
  // names them), one a line in the same order, as the timer shows it; an
  // empty line for a level without one.
  std::string BestTimes(const std::string& names) const;
  // Holds or lets go of one of the page's touch controls; false for an unknown one.
  bool HoldControl(std::string_view control, bool held) { return touch_.Hold(control, held); }

  // The latest try the player ran to the finish (not one a recording
  // played), as a recording of its own from the level's start: what the page
  // submits to a leaderboard. Empty before the first; kept until the next.
  const std::string& FinishedTry() const { return finished_try_; }
  uint64_t FinishedTryTicks() const { return finished_try_ticks_; }

  bool Ended() const { return game_.Form().CloseRequested(); }
  // Whether every frame is drawn whole (STICKPUFF_FULL_REDRAW, the page's ?full_redraw=1).
  bool FullRedraw() const { return game_.Form().DXDraw1.FullRedraw; }
  uint64_t Ticks() const { return game_.Tap().Ticks(); }
  // The game's state after the latest tick, as the replay tool's trace line shows it.
  const std::string& TraceLine();

 private:
  void FollowPage(const SDL_WindowEvent& event);
  void UseSettings();
  void SoundKey(settings::TGameAction action);
  void GhostKey();
  // Tells the page, which keeps the settings, one that a key changed.
  void TellPage(const char* section, const char* name);

  TSDLClock clock_;
  TTTFFontRasterizer font_;
  TSDLKeyboard keys_;
  TTouchControls touch_;
  TKeyboardWithTouch keyboard_{keys_, touch_};
  TSDLJoystick joystick_;
  replay::TKeptRun run_;  // between the live devices and the form
  TSDLAudioDevice audio_;
  TSDLWindow window_;
  game::TAssembledGame game_;
  TLocalStorageFolder bests_folder_;
  replay::TPersonalBests bests_;
  // The page is told when a try finished, so its menu shows a new best.
  app::TListeners<const replay::TGameRun::TFinishedTry&>::TSubscription finish_heard_;
  TMessageLoop loop_;
  const TSDLInputNames names_;
  const settings::TSettings defaults_;
  settings::TSettings chosen_;
  bool focused_ = true;
  bool visible_ = true;
  bool shipped_ = true;  // the game starts on its built-in level, which comes with it as "classic"
  std::string trace_;
  std::string opened_verdict_;
  std::string finished_try_;
  uint64_t finished_try_ticks_ = 0;
};

}  // namespace stickpuff::platform::web
