#include "platform/file_gate.h"

namespace stickpuff::platform {

std::optional<std::string> TSystemFileGate::Refusal(const std::filesystem::path&) const {
  return std::nullopt;  // devices live in /dev and are not plain files
}

const world::IFileGate& SystemFileGate() {
  static const TSystemFileGate gate;
  return gate;
}

}  // namespace stickpuff::platform
