#pragma once
// The levels the build lays out beside the programs, loaded by name as the
// game loads them.

#include <filesystem>
#include <string>

#include "app/level_choice.h"
#include "platform/file_gate.h"
#include "world/level.h"

namespace stickpuff::test {

inline const std::filesystem::path kShippedLevels = STICKPUFF_LEVELS_DIR;

inline world::TLevel ShippedLevel(const std::string& name) {
  return app::LoadLevel(name, {kShippedLevels}, platform::SystemFileGate());
}

}  // namespace stickpuff::test
