/*
 * Joins the main window, the run that feeds its input, the player's settings and the stored
 * personal bests. Events from the form and the run drive the bests: before a restart the ghost is
 * chosen, at the start of a try the best to compare with is read, and at the finish the try is
 * offered as a new best. Settings and key presses are pushed into the form as they come, so the
 * form holds copies that change only through these calls.
 */
#include "game/game_assembly.h"

#include <exception>
#include <optional>
#include <string_view>
#include <utility>

#include "app/sound_notice.h"
#include "replay/ghost_run.h"
#include "replay/recording_level.h"
#include "replay/verify_run.h"
#include "settings/finish_choices.h"
#include "settings/player_changes.h"

namespace stickpuff::game {

TAssembledGame::TAssembledGame(const TMachine& machine, replay::TGameRun& run,
                               const world::TLevel& level, bool full_redraw)
    : services_{machine.Clock,  machine.Presenter, machine.Font,
                run.Keyboard(), run.Joystick(),    machine.Audio},
      form_(services_),
      tap_(form_),
      run_(run) {
  form_.Level = level;
  form_.DXDraw1.FullRedraw = full_redraw;
  run.Attach(form_, tap_);
}

void TAssembledGame::UseSound(const settings::TSettings& chosen) {
  form_.DXSound1.SetVolume(chosen.Volume);
  form_.DXSound1.SetMuted(chosen.Muted);
}

void TAssembledGame::UseSettings(const settings::TSettings& chosen,
                                 const settings::IInputNames& names) {
  UseSound(chosen);
  form_.ShowTimer = chosen.Timer;
  form_.ShowGhost = chosen.Ghost;
  // The text is built once here, so changed bindings show only after another call.
  form_.FinishChoices = settings::FinishChoicesText(chosen.Bindings, names);
}

void TAssembledGame::UseBests(replay::TPersonalBests& bests,
                              std::function<void(const std::string&)> report) {
  // Set before the listeners are added, because ShowBestBefore uses it without a null check.
  bests_ = &bests;
  report_ = std::move(report);
  try_subscriptions_.push_back(form_.Started.Add([this] { ShowBestBefore(); }));
  try_subscriptions_.push_back(form_.Restarted.Add([this] { ShowBestBefore(); }));
  // Before the level is laid out again, so the try starts with its ghost.
  try_subscriptions_.push_back(form_.Restarting.Add([this] { RaceBest(); }));
  finish_subscription_ = run_.TryFinished.Add(
      [this](const replay::TGameRun::TFinishedTry& finished) { OfferBest(finished); });
  // The level is already in the form, so its best and ghost are set up now without waiting for an
  // event.
  ShowBestBefore();
  RaceBest();
}

void TAssembledGame::RaceRun(std::shared_ptr<const app::TGhost> ghost) {
  // Nothing here clears the flag again, so RaceBest leaves the chosen ghost alone on later tries.
  racing_chosen_run_ = true;
  form_.SetGhost(std::move(ghost));
}

void TAssembledGame::RaceBest() {
  if (racing_chosen_run_ || bests_ == nullptr) return;
  const std::optional<replay::TBest> best =
      form_.Level.Finish ? bests_->Best(replay::LevelTagOf(form_.Level).Digest) : std::nullopt;
  if (!best) {
    form_.SetGhost(nullptr);
    raced_best_.clear();
    return;
  }
  if (best->Recording == raced_best_ && form_.Ghost()) return;  // raced already
  try {
    form_.SetGhost(replay::ReadGhost(best->Recording, "the personal best", form_.Level));
    // Recorded only once the ghost was made; after a failure it stays empty, so the next restart
    // tries again.
    raced_best_ = best->Recording;
  } catch (const std::exception& error) {
    form_.SetGhost(nullptr);
    raced_best_.clear();
    if (report_) report_(error.what());
  }
}

void TAssembledGame::ShowBestBefore() {
  // Cleared first, so a level without a finish or a best shows none. OfferBest does not touch this
  // value, so a finished try is still compared with the best from before it.
  form_.BestBefore.reset();
  if (!form_.Level.Finish) return;
  const std::optional<replay::TBest> best = bests_->Best(replay::LevelTagOf(form_.Level).Digest);
  if (best) form_.BestBefore = best->Ticks;
}

void TAssembledGame::OfferBest(const replay::TGameRun::TFinishedTry& finished) {
  if (finished.Played) return;  // a recording's time is not the player's
  // The check plays the try again between two ticks; the game under way is
  // left as it was (the headless replay puts its state back).
  const world::TLevel& level = form_.Level;
  // Gives the tick at which the replayed recording finishes on this level, or nothing when it does
  // not finish, so Offer need not rely on the claimed ticks alone.
  const auto finish_tick_of = [&level](std::string_view recording) -> std::optional<uint64_t> {
    replay::TVerifyOptions options;
    options.Level = &level;
    const replay::TRunVerdict verdict = replay::VerifyRun(recording, options);
    if (!verdict.Finished()) return std::nullopt;
    return verdict.FinishTick;
  };
  const replay::TOfferResult result = bests_->Offer(
      replay::LevelTagOf(level).Digest, finished.Recording, finished.Ticks, finish_tick_of);
  switch (result.Outcome) {
    case replay::TOfferOutcome::Kept:
      form_.ShowNotice("A new personal best");
      break;
    case replay::TOfferOutcome::NotBetter:
      break;
    case replay::TOfferOutcome::Refused:
    // Both outcomes show the player the same notice; the particular reason goes only to report_.
    case replay::TOfferOutcome::NotKept:
      form_.ShowNotice("This time could not be kept as a best");
      if (report_) report_(result.Why);
      break;
  }
}

void TAssembledGame::SoundKey(settings::TSettings& chosen, settings::TGameAction action) {
  // Changes the settings first, since the sound and the notice both read the new values from them.
  settings::ApplySoundAction(chosen, action);
  UseSound(chosen);
  form_.ShowNotice(app::SoundNotice(chosen.Volume, chosen.Muted));
}

void TAssembledGame::GhostKey(settings::TSettings& chosen) {
  chosen.Ghost = !chosen.Ghost;
  // Only the switch changes and the ghost itself stays in the form, so showing it again needs no
  // new reading of the recording.
  form_.ShowGhost = chosen.Ghost;
  form_.ShowNotice(chosen.Ghost ? "Ghost shown" : "Ghost hidden");
}

}  // namespace stickpuff::game
