#pragma once
// The game put together once for every front end that shows it (the desktop
// window, the web page): the main window on the machine's back ends, its
// input through the run (which plays, records and traces), and the sound as
// the player's settings say. Each front end brings its back ends and its own
// wait; what the game is made of, and how the sound keys act, is here, so a
// feature is added once. Nothing here knows SDL.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/form1.h"
#include "app/platform_services.h"
#include "engine/dx_sound.h"
#include "engine/platform_interfaces.h"
#include "replay/game_run.h"
#include "replay/personal_bests.h"
#include "replay/tick_tap.h"
#include "settings/game_action.h"
#include "settings/input_names.h"
#include "settings/settings.h"
#include "world/level.h"

namespace stickpuff::game {

// The back ends a front end brings; each must outlive the game.
struct TMachine {
  engine::IClock& Clock;
  engine::IPresenter& Presenter;
  engine::IFontRasterizer& Font;
  // The sound output; null plays silently (--mute, or no sound device).
  engine::IAudioDevice* Audio = nullptr;
};

class TAssembledGame {
 public:
  // Builds the main window on `level` with `run`'s input sources and attaches
  // the run to its ticks; `full_redraw` draws every frame whole
  // (STICKPUFF_FULL_REDRAW). The machine and the run must outlive the game.
  // The form is not shown yet: the front end shows it with its window.
  TAssembledGame(const TMachine& machine, replay::TGameRun& run, const world::TLevel& level,
                 bool full_redraw);
  TAssembledGame(const TAssembledGame&) = delete;
  TAssembledGame& operator=(const TAssembledGame&) = delete;

  app::TForm1& Form() { return form_; }
  const app::TForm1& Form() const { return form_; }
  // Numbers the ticks and hears their waves.
  replay::TTickTap& Tap() { return tap_; }
  const replay::TTickTap& Tap() const { return tap_; }

  // Plays the sound at the settings' volume, or not at all when they mute it.
  void UseSound(const settings::TSettings& chosen);
  // The settings the game itself follows: the sound, whether the try's timer
  // and the ghost show, and the finish panel's line of keys, named as `names`
  // names them.
  void UseSettings(const settings::TSettings& chosen, const settings::IInputNames& names);
  // Keeps the player's personal bests in `bests` (which must outlive the
  // game): the finish panel compares each try with the level's best, and a
  // try of the player's own that beats it is checked by playing it again and
  // kept with its recording. Each try races the level's best as its ghost
  // (made anew when the level or its best changed) unless RaceRun chose
  // another. `report` gets, in one line, why a best could not be kept or
  // raced; the notice says so too.
  void UseBests(replay::TPersonalBests& bests, std::function<void(const std::string&)> report);
  // Races `ghost` (a friend's run, --ghost) in place of the level's best,
  // from now on.
  void RaceRun(std::shared_ptr<const app::TGhost> ghost);

  // A sound key (mute, volume up or down) pressed: `chosen` changes as the
  // key says, the sound follows and the notice tells the player. Keeping the
  // changed settings is the front end's (a file, the page's storage).
  void SoundKey(settings::TSettings& chosen, settings::TGameAction action);
  // The ghost key pressed: the ghost is hidden, or shown again, from the next
  // frame on, `chosen` says so and the notice tells the player. Keeping the
  // changed settings is the front end's.
  void GhostKey(settings::TSettings& chosen);

 private:
  // The level's best before this try, for the panel.
  void ShowBestBefore();
  void OfferBest(const replay::TGameRun::TFinishedTry& finished);
  // The level's best as the ghost, unless another run is raced.
  void RaceBest();

  app::TPlatformServices services_;
  app::TForm1 form_;
  replay::TTickTap tap_;
  replay::TGameRun& run_;
  replay::TPersonalBests* bests_ = nullptr;
  std::function<void(const std::string&)> report_;
  bool racing_chosen_run_ = false;
  std::string raced_best_;  // the recording the best's ghost was made from
  std::vector<app::TListeners<>::TSubscription> try_subscriptions_;
  app::TListeners<const replay::TGameRun::TFinishedTry&>::TSubscription finish_subscription_;
};

}  // namespace stickpuff::game
