#pragma once
// Input that comes from a script instead of a hand: the keys the script holds,
// frame by frame, as the input component's binding table knows them.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/dx_input.h"
#include "replay/replay_script.h"

namespace stickpuff::replay {

// Held keys for a script's inputs, by the virtual-key codes the stored binding
// table gives the four actions.
class TScriptedKeyboard final : public engine::IKeyboardSource {
 public:
  static constexpr uint32_t KeyLeft = 0x25;   // Left arrow
  static constexpr uint32_t KeyRight = 0x27;  // Right arrow
  static constexpr uint32_t KeyJump = 0x5A;   // Z
  static constexpr uint32_t KeyFart = 0x58;   // X

  void Hold(const TInputs& inputs) { held_ = inputs; }
  bool KeyDown(uint32_t virtual_key) override;

 private:
  TInputs held_;
};

// Walks through a script one frame at a time.
class TScriptCursor {
 public:
  explicit TScriptCursor(std::vector<TScriptEntry> script) : script_(std::move(script)) {}

  // Whether the level starts again before the next frame: true once for each
  // restart line met there. Ask until false, then take the frame with Next.
  bool TakeRestart();
  // The inputs of the next frame, or nothing once every frame has been given.
  // Restart lines not taken are passed over.
  std::optional<TInputs> Next();

 private:
  std::vector<TScriptEntry> script_;
  size_t entry_ = 0;
  uint64_t frames_given_ = 0;  // of the current entry

  void SkipGivenEntries();
};

}  // namespace stickpuff::replay
