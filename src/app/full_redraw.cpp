/*
 * Reads the environment afresh on each call; only the exact text "0" counts as a refusal, so
 * "false" still asks.
 */
#include "app/full_redraw.h"

#include <cstdlib>
#include <string_view>

namespace stickpuff::app {

bool FullRedrawAsked() {
  const char* value = std::getenv(FullRedrawVariable);
  if (value == nullptr) return false;
  const std::string_view text(value);
  return !text.empty() && text != "0";
}

}  // namespace stickpuff::app
