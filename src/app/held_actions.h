#pragma once
// The held actions as the input component knows them: each sets one of its
// states, which the tick reads. Rebinding a key changes which key sets the
// state, never what the tick does with it.

#include <optional>

#include "engine/dx_input.h"
#include "settings/game_action.h"

namespace stickpuff::app {

constexpr std::optional<engine::TDXInputState> InputStateOf(settings::TGameAction action) {
  switch (action) {
    case settings::TGameAction::WalkLeft:
      return engine::isLeft;
    case settings::TGameAction::WalkRight:
      return engine::isRight;
    case settings::TGameAction::Jump:
      return engine::isButton1;
    case settings::TGameAction::Fart:
      return engine::isButton2;
    default:
      return std::nullopt;
  }
}

}  // namespace stickpuff::app
