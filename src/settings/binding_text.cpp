#include "settings/binding_text.h"

#include <array>
#include <cctype>
#include <optional>
#include <utility>

namespace stickpuff::settings {
namespace {

constexpr std::array<std::pair<std::string_view, TModifier>, 3> kModifiers = {
    {{"Shift+", kShift}, {"Ctrl+", kCtrl}, {"Alt+", kAlt}}};

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
    text.remove_prefix(1);
  }
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
    text.remove_suffix(1);
  }
  return text;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) !=
        std::tolower(static_cast<unsigned char>(prefix[i]))) {
      return false;
    }
  }
  return true;
}

// The items of a comma-separated list, each trimmed; none for an empty list.
// (So no list can hold the comma key itself.)
std::vector<std::string_view> Items(std::string_view text) {
  std::vector<std::string_view> items;
  text = Trimmed(text);
  if (text.empty()) return items;
  for (size_t start = 0;;) {
    const size_t comma = text.find(',', start);
    items.push_back(Trimmed(text.substr(start, comma - start)));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return items;
}

std::string Quoted(std::string_view text) {
  // Built up rather than added together, which GCC 12 warns of wrongly (-Wrestrict).
  std::string quoted(1, '\'');
  quoted += text;
  quoted += '\'';
  return quoted;
}

}  // namespace

std::vector<TKeyChord> ParseKeys(std::string_view text, const IInputNames& names) {
  std::vector<TKeyChord> keys;
  for (std::string_view item : Items(text)) {
    if (item.empty()) throw EBindingError("an empty name in the list");
    TKeyChord key;
    const std::string_view whole = item;
    for (bool found = true; found && item.size() > 1;) {
      found = false;
      for (const auto& [prefix, modifier] : kModifiers) {
        if (item.size() > prefix.size() && StartsWithIgnoringCase(item, prefix)) {
          key.Modifiers |= modifier;
          item.remove_prefix(prefix.size());
          found = true;
        }
      }
    }
    if (item == ";") {
      // A ';' after a space begins a comment in the settings file.
      throw EBindingError("the ';' key is named by its place here: @;");
    }
    if (item.size() > 1 && item.front() == '@') {
      key.ByPlace = true;
      item = Trimmed(item.substr(1));
    }
    const std::optional<int32_t> code = key.ByPlace ? names.PlacedKey(item) : names.TypedKey(item);
    if (!code) throw EBindingError("no key is named " + Quoted(whole));
    key.Code = *code;
    keys.push_back(key);
  }
  return keys;
}

std::string FormatKeys(const std::vector<TKeyChord>& keys, const IInputNames& names) {
  std::string text;
  for (const TKeyChord& key : keys) {
    if (!text.empty()) text += ", ";
    for (const auto& [prefix, modifier] : kModifiers) {
      if ((key.Modifiers & modifier) != 0) text += prefix;
    }
    if (key.ByPlace) text += '@';
    text += key.ByPlace ? names.PlacedKeyName(key.Code) : names.TypedKeyName(key.Code);
  }
  return text;
}

std::vector<TPadControl> ParsePadControls(std::string_view text, const IInputNames& names,
                                          bool buttons_only) {
  std::vector<TPadControl> controls;
  for (std::string_view item : Items(text)) {
    if (item.empty()) throw EBindingError("an empty name in the list");
    const std::optional<int32_t> code = names.PadControl(item);
    if (!code) throw EBindingError("no pad button or stick direction is named " + Quoted(item));
    if (buttons_only && !names.PadControlIsButton(*code)) {
      throw EBindingError(Quoted(item) + " is not a button, and this happens once per press");
    }
    controls.push_back({*code});
  }
  return controls;
}

std::string FormatPadControls(const std::vector<TPadControl>& controls, const IInputNames& names) {
  std::string text;
  for (const TPadControl& control : controls) {
    if (!text.empty()) text += ", ";
    text += names.PadControlName(control.Code);
  }
  return text;
}

}  // namespace stickpuff::settings
