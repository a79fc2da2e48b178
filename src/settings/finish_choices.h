#pragma once
// The line of the finish panel that says which key does what next, by the
// keys the player has set: "R again    N next level    Tab levels".

#include <string>

#include "settings/bindings.h"
#include "settings/input_names.h"

namespace stickpuff::settings {

// Each choice by its first key; a choice without a key is left out.
std::string FinishChoicesText(const TBindings& bindings, const IInputNames& names);

}  // namespace stickpuff::settings
