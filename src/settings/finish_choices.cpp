/*
 * Builds the finish panel's line from the first key bound to each of three actions, in the table's
 * order, with four spaces between choices.
 */
#include "settings/finish_choices.h"

#include <utility>

#include "settings/binding_text.h"

namespace stickpuff::settings {

std::string FinishChoicesText(const TBindings& bindings, const IInputNames& names) {
  const std::pair<TGameAction, const char*> choices[] = {
      {TGameAction::Again, "again"},
      {TGameAction::NextLevel, "next level"},
      {TGameAction::Levels, "levels"},
  };
  std::string text;
  for (const auto& [action, what] : choices) {
    const std::vector<TKeyChord>& keys = bindings.KeysOf(action);
    // front() below needs a key; if none of the three actions has one, the text stays empty.
    if (keys.empty()) continue;
    std::string key = FormatKeys({keys.front()}, names);
    if (!key.empty() && key.front() == '@') key.erase(0, 1);  // the place's name is the key's
    text += (text.empty() ? "" : "    ") + key + " " + what;
  }
  return text;
}

}  // namespace stickpuff::settings
