#include "platform/sdl_input_names.h"

#include <algorithm>
#include <string>
#include <vector>

namespace stickpuff::platform {
namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  // SDL compares names with strcasecmp, and its names are ASCII.
  for (char& c : lower) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  return lower;
}

// SDL's names of keys, looked up in a sorted table rather than SDL's own
// search, which compares a name with each of several hundred in turn: a
// settings file names a few dozen keys, the settings fuzzer millions. Each
// entry holds what SDL itself answers for the name, so the two never differ.
class TKeyNameTable {
 public:
  TKeyNameTable() {
    for (int code = SDL_SCANCODE_UNKNOWN + 1; code < SDL_NUM_SCANCODES; ++code) {
      const char* name = SDL_GetScancodeName(static_cast<SDL_Scancode>(code));
      if (*name == '\0') continue;
      // A name that two scancodes share is the first one's, as SDL finds it.
      const SDL_Scancode found = SDL_GetScancodeFromName(name);
      if (found != code) continue;
      entries_.push_back({Lower(name), found, SDL_GetKeyFromName(name)});
    }
    std::sort(entries_.begin(), entries_.end(),
              [](const TEntry& a, const TEntry& b) { return a.Name < b.Name; });
  }

  SDL_Scancode Scancode(std::string_view name) const {
    const TEntry* entry = Find(name);
    return entry != nullptr ? entry->Scancode : SDL_SCANCODE_UNKNOWN;
  }
  SDL_Keycode Key(std::string_view name) const {
    const TEntry* entry = Find(name);
    return entry != nullptr ? entry->Key : SDLK_UNKNOWN;
  }

 private:
  struct TEntry {
    std::string Name;  // lower case
    SDL_Scancode Scancode;
    SDL_Keycode Key;  // what SDL_GetKeyFromName gives the name
  };

  const TEntry* Find(std::string_view name) const {
    const std::string lower = Lower(name);
    const auto entry =
        std::lower_bound(entries_.begin(), entries_.end(), lower,
                         [](const TEntry& a, const std::string& b) { return a.Name < b; });
    return entry != entries_.end() && entry->Name == lower ? &*entry : nullptr;
  }

  std::vector<TEntry> entries_;
};

const TKeyNameTable& KeyNames() {
  static const TKeyNameTable table;
  return table;
}

}  // namespace

std::optional<int32_t> TSDLInputNames::TypedKey(std::string_view name) const {
  // A name of one character is that character's key to SDL, found without a
  // search; any other is a scancode's name, and the key SDL gives for it.
  const bool one_character =
      name.size() == 1 || (!name.empty() && static_cast<unsigned char>(name.front()) >= 0xC0);
  const SDL_Keycode key =
      one_character ? SDL_GetKeyFromName(std::string(name).c_str()) : KeyNames().Key(name);
  if (key == SDLK_UNKNOWN) return std::nullopt;
  return static_cast<int32_t>(key);
}

std::optional<int32_t> TSDLInputNames::PlacedKey(std::string_view name) const {
  const SDL_Scancode code = KeyNames().Scancode(name);
  if (code == SDL_SCANCODE_UNKNOWN) return std::nullopt;
  return static_cast<int32_t>(code);
}

std::string TSDLInputNames::TypedKeyName(int32_t code) const {
  return SDL_GetKeyName(static_cast<SDL_Keycode>(code));
}

std::string TSDLInputNames::PlacedKeyName(int32_t code) const {
  return SDL_GetScancodeName(static_cast<SDL_Scancode>(code));
}

std::optional<int32_t> TSDLInputNames::PadControl(std::string_view name) const {
  if (name.empty()) return std::nullopt;
  const bool sign = name.front() == '+' || name.front() == '-';
  const std::string bare(sign ? name.substr(1) : name);
  if (!sign) {
    const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(bare.c_str());
    if (button != SDL_CONTROLLER_BUTTON_INVALID) return static_cast<int32_t>(button);
  }
  const SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(bare.c_str());
  if (axis == SDL_CONTROLLER_AXIS_INVALID) return std::nullopt;
  const bool trigger =
      axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
  // A stick goes both ways, so it needs its sign; a trigger only ever goes one way.
  if (!sign && !trigger) return std::nullopt;
  if (trigger && name.front() == '-') return std::nullopt;
  return AxisHalf(axis, trigger || name.front() == '+');
}

std::string TSDLInputNames::PadControlName(int32_t code) const {
  if (PadControlIsButton(code)) {
    const char* name =
        SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(code));
    return name != nullptr ? name : "";
  }
  const char* name = SDL_GameControllerGetStringForAxis(AxisOf(code));
  return std::string(Positive(code) ? "+" : "-") + (name != nullptr ? name : "");
}

}  // namespace stickpuff::platform
