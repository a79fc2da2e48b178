#include "settings/binding_text.h"

#include <array>
#include <cctype>
#include <optional>
#include <utility>

#include "settings/utf8_text.h"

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

// An item of a list before the platform is asked about it: UTF-8 text, which
// SDL does not make sure of, without control characters, which are blank
// space or nothing to the settings file's reader (or the end of the name, to
// SDL). `none` says that nothing is named so.
void CheckText(std::string_view item, const char* none) {
  if (item.empty()) throw EBindingError("an empty name in the list");
  if (!IsUtf8(item)) throw EBindingError(Quoted(item) + " is not UTF-8 text");
  if (!IsPrintableUtf8(item)) throw EBindingError(none + Quoted(item));
}

constexpr const char* kNoKey = "no key is named ";
constexpr const char* kNoPadControl = "no pad button or stick direction is named ";

// Whether `written`, one name as FormatKeys or FormatPadControls writes it,
// reads back on its own as what it was written for. A name SDL gives may not:
// SDL names some keys by a control character, or with a comma in the name,
// which would end the item.
template <class TRead>
bool ReadsBack(const std::string& written, TRead read) {
  const std::vector<std::string_view> items = Items(written);
  if (!IsPrintableUtf8(written) || items.size() != 1 || items.front() != written) return false;
  try {
    return read(written);
  } catch (const EBindingError&) {
    return false;
  }
}

// One item of a list of keys: the modifiers, "@" and the key's name.
TKeyChord KeyChord(std::string_view item, const IInputNames& names) {
  CheckText(item, kNoKey);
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
  if (!code) throw EBindingError(kNoKey + Quoted(whole));
  key.Code = *code;
  return key;
}

std::string KeyChordName(const TKeyChord& key, const IInputNames& names) {
  std::string text;
  for (const auto& [prefix, modifier] : kModifiers) {
    if ((key.Modifiers & modifier) != 0) text += prefix;
  }
  if (key.ByPlace) text += '@';
  text += key.ByPlace ? names.PlacedKeyName(key.Code) : names.TypedKeyName(key.Code);
  return text;
}

}  // namespace

std::vector<TKeyChord> ParseKeys(std::string_view text, const IInputNames& names) {
  std::vector<TKeyChord> keys;
  for (std::string_view item : Items(text)) {
    const TKeyChord key = KeyChord(item, names);
    // Only a key the settings file can name is taken: the file the game
    // writes must give the same keys when it is read.
    const bool reads_back = ReadsBack(KeyChordName(key, names), [&](std::string_view written) {
      return KeyChord(written, names) == key;
    });
    if (!reads_back) throw EBindingError(kNoKey + Quoted(item));
    keys.push_back(key);
  }
  return keys;
}

std::string FormatKeys(const std::vector<TKeyChord>& keys, const IInputNames& names) {
  std::string text;
  for (const TKeyChord& key : keys) {
    if (!text.empty()) text += ", ";
    text += KeyChordName(key, names);
  }
  return text;
}

std::vector<TPadControl> ParsePadControls(std::string_view text, const IInputNames& names,
                                          bool buttons_only) {
  std::vector<TPadControl> controls;
  for (std::string_view item : Items(text)) {
    CheckText(item, kNoPadControl);
    const std::optional<int32_t> code = names.PadControl(item);
    const bool reads_back =
        code && ReadsBack(names.PadControlName(*code), [&](std::string_view written) {
          return names.PadControl(written) == code;
        });
    if (!reads_back) {
      throw EBindingError(kNoPadControl + Quoted(item));
    }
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
