#pragma once
// The system's word on a name before the game reads a map's files. A map from
// a stranger names its tilesets freely, and on Windows some names are devices,
// not files, wherever they stand: CON or CONIN$ waits on the console, NUL
// reads as empty, COM1 is a serial port. The world never decides this itself:
// the platform hands in the system's answer (src/platform/file_gate.h).

#include <filesystem>
#include <optional>
#include <string>

namespace stickpuff::world {

class IFileGate {
 public:
  virtual ~IFileGate() = default;
  // Why `path` names nothing the game may read as a file (one short clause,
  // such as "it names the device \\.\CON, not a file"), or nothing when it may.
  virtual std::optional<std::string> Refusal(const std::filesystem::path& path) const = 0;
};

}  // namespace stickpuff::world
