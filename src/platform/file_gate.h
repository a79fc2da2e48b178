#pragma once
// The system's file gate for the map reader (world/file_gate.h): on Windows,
// Windows itself says which names are devices (windows/file_gate.cpp);
// elsewhere every name may be read, since the reader already refuses anything
// that is not a plain file (/dev/zero, a folder).

#include "world/file_gate.h"

namespace stickpuff::platform {

class TSystemFileGate final : public world::IFileGate {
 public:
  std::optional<std::string> Refusal(const std::filesystem::path& path) const override;
};

// The one the game and its tools hand to the world.
const world::IFileGate& SystemFileGate();

}  // namespace stickpuff::platform
