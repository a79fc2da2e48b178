#include "game/game_assembly.h"

#include "app/sound_notice.h"
#include "settings/finish_choices.h"
#include "settings/player_changes.h"

namespace stickpuff::game {

TAssembledGame::TAssembledGame(const TMachine& machine, replay::TGameRun& run,
                               const world::TLevel& level, bool full_redraw)
    : services_{machine.Clock,  machine.Presenter, machine.Font,
                run.Keyboard(), run.Joystick(),    machine.Audio},
      form_(services_),
      tap_(form_) {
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
  form_.FinishChoices = settings::FinishChoicesText(chosen.Bindings, names);
}

void TAssembledGame::SoundKey(settings::TSettings& chosen, settings::TGameAction action) {
  settings::ApplySoundAction(chosen, action);
  UseSound(chosen);
  form_.ShowNotice(app::SoundNotice(chosen.Volume, chosen.Muted));
}

void TAssembledGame::GhostKey(settings::TSettings& chosen) {
  chosen.Ghost = !chosen.Ghost;
  form_.ShowGhost = chosen.Ghost;
  form_.ShowNotice(chosen.Ghost ? "Ghost shown" : "Ghost hidden");
}

}  // namespace stickpuff::game
