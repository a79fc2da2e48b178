/*
 * Tells whether a virtual key is held, from SDL's current keyboard state, and turns SDL key events
 * into virtual-key codes. Bind records which virtual keys stand for an action. KeyDown looks there
 * first: a key with an action is answered by the chords the settings give it, any other by the
 * fixed mapping. PhysicalKey serves both directions, looked up directly for held keys and searched
 * in reverse for events.
 */
#include "platform/sdl_keyboard.h"

#include <array>
#include <optional>

#include "app/held_actions.h"
#include "platform/key_chords.h"

namespace stickpuff::platform {
namespace {

// Up to two places for one virtual key, such as left and right Shift; a place left unknown never
// counts as held.
struct TScancodes {
  SDL_Scancode First = SDL_SCANCODE_UNKNOWN;
  SDL_Scancode Second = SDL_SCANCODE_UNKNOWN;
};

// Keys identified by their place on the keyboard rather than what they type.
TScancodes PhysicalKey(uint32_t vk) {
  switch (vk) {
    case 0x08:
      return {SDL_SCANCODE_BACKSPACE};
    case 0x09:
      return {SDL_SCANCODE_TAB};
    case 0x0D:
      return {SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER};
    case 0x10:
      return {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT};
    case 0x11:
      return {SDL_SCANCODE_LCTRL, SDL_SCANCODE_RCTRL};
    case 0x12:
      return {SDL_SCANCODE_LALT, SDL_SCANCODE_RALT};
    case 0x1B:
      return {SDL_SCANCODE_ESCAPE};
    case 0x20:
      return {SDL_SCANCODE_SPACE};
    case 0x25:
      return {SDL_SCANCODE_LEFT};
    case 0x26:
      return {SDL_SCANCODE_UP};
    case 0x27:
      return {SDL_SCANCODE_RIGHT};
    case 0x28:
      return {SDL_SCANCODE_DOWN};
    case 0x2D:
      return {SDL_SCANCODE_INSERT};
    case 0x2E:
      return {SDL_SCANCODE_DELETE};
    case 0x60:
      return {SDL_SCANCODE_KP_0};
    default:
      break;
  }
  // SDL numbers keypad 1 to 9 in a row, so 0x63 gives KP_1 + 2, keypad 3. Keypad 0 comes after 9
  // there, hence its own case above.
  if (vk >= 0x61 && vk <= 0x69) {  // keypad 1 to 9
    return {static_cast<SDL_Scancode>(SDL_SCANCODE_KP_1 + static_cast<int>(vk - 0x61))};
  }
  if (vk >= 0x70 && vk <= 0x7B) {  // F1 to F12
    return {static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + static_cast<int>(vk - 0x70))};
  }
  return {};
}

}  // namespace

void TSDLKeyboard::Bind(const settings::TBindings& bindings, const engine::TKeyAssigns& table) {
  bindings_ = bindings;
  // Drops the keys of an earlier binding, which would otherwise keep their actions.
  action_of_key_.fill(0);
  for (settings::TGameAction action : settings::kGameActions) {
    const std::optional<engine::TDXInputState> state = app::InputStateOf(action);
    if (!state) continue;
    for (uint32_t vk : table[static_cast<size_t>(*state)]) {
      // A virtual key listed under two actions keeps the later one in kGameActions.
      if (vk >= 1 && vk < action_of_key_.size()) {
        action_of_key_[vk] = static_cast<int>(settings::IndexOf(action)) + 1;
      }
    }
  }
}

bool TSDLKeyboard::KeyDown(uint32_t vk) {
  const int action = vk < action_of_key_.size() ? action_of_key_[vk] : 0;
  if (action == 0) return VirtualKeyDown(vk);
  int count = 0;
  const Uint8* held = SDL_GetKeyboardState(&count);
  const SDL_Keymod modifiers = SDL_GetModState();
  // The key's own place is not consulted here: it counts only if one of the action's chords
  // includes it.
  for (const settings::TKeyChord& key : bindings_.Keys[static_cast<size_t>(action - 1)]) {
    if (KeyHeld(key, held, count, modifiers)) return true;
  }
  return false;
}

bool TSDLKeyboard::VirtualKeyDown(uint32_t vk) const {
  int count = 0;
  const Uint8* held = SDL_GetKeyboardState(&count);
  const auto down = [&](SDL_Scancode code) {
    return code != SDL_SCANCODE_UNKNOWN && code < count && held[code] != 0;
  };
  // Virtual-key letters are upper-case ASCII, SDL's key codes lower-case: 0x51 becomes 'q', then
  // the place that types it in the current layout.
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) {
    const SDL_Keycode typed = (vk >= 'A' && vk <= 'Z') ? static_cast<SDL_Keycode>(vk - 'A' + 'a')
                                                       : static_cast<SDL_Keycode>(vk);
    return down(SDL_GetScancodeFromKey(typed));
  }
  const TScancodes codes = PhysicalKey(vk);
  return down(codes.First) || down(codes.Second);
}

uint16_t VirtualKeyOf(const SDL_Keysym& key) {
  const SDL_Keycode sym = key.sym;
  if (sym >= 'a' && sym <= 'z') return static_cast<uint16_t>(sym - 'a' + 'A');
  if (sym >= '0' && sym <= '9') return static_cast<uint16_t>(sym);
  if (key.scancode >= SDL_SCANCODE_KP_1 && key.scancode <= SDL_SCANCODE_KP_9) {
    return static_cast<uint16_t>(0x61 + (key.scancode - SDL_SCANCODE_KP_1));
  }
  // The search ends at F12, the highest code PhysicalKey maps. Either place matches, so right Ctrl
  // gives 0x11 just as left Ctrl does.
  for (uint32_t vk = 1; vk <= 0x7B; ++vk) {
    const TScancodes codes = PhysicalKey(vk);
    if (codes.First == key.scancode || codes.Second == key.scancode)
      return static_cast<uint16_t>(vk);
  }
  return 0;
}

}  // namespace stickpuff::platform
