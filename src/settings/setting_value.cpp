/*
 * Turns one setting's text into a field of TSettings and back. ApplySetting picks the field by
 * section and name, and small helpers parse the value, store it, or store the default and return a
 * complaint. In all of them an empty optional means success. SettingValue tests the same sections
 * and names in the other direction, so a setting added to one needs adding to the other.
 */
#include "settings/setting_value.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <vector>

#include "settings/binding_text.h"
#include "settings/utf8_text.h"

namespace stickpuff::settings {
namespace {

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// byte outside ASCII can be where char is signed.
std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

std::optional<int32_t> WholeNumber(std::string_view text, int32_t lowest, int32_t highest) {
  int32_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // from_chars alone would take a minus sign, so "-0" would pass as 0, and it would stop quietly
  // at the "x" of "70x". Leading zeros are fine: "007" is 7. A number too big for int32_t comes
  // back as an error.
  const bool digits_only = !text.empty() && text.find_first_not_of("0123456789") == text.npos;
  if (!digits_only || error != std::errc() || end != text.data() + text.size() || number < lowest ||
      number > highest) {
    return std::nullopt;
  }
  return number;
}

// Nothing means the word is not known, which the caller must keep apart from a plain false.
std::optional<bool> YesOrNo(std::string_view text) {
  const std::string lower = Lower(text);
  if (lower == "yes" || lower == "true" || lower == "on" || lower == "1") return true;
  if (lower == "no" || lower == "false" || lower == "off" || lower == "0") return false;
  return std::nullopt;
}

// `must` begins the complaint: "the volume must be".
std::optional<std::string> Number(std::string_view value, int32_t lowest, int32_t highest,
                                  const std::string& must, int32_t& target, int32_t fallback) {
  if (const std::optional<int32_t> number = WholeNumber(value, lowest, highest)) {
    target = *number;
    return std::nullopt;
  }
  // The default goes in, not the value the target had before, so an earlier good value is lost
  // too.
  target = fallback;
  return must + " a whole number from " + std::to_string(lowest) + " to " +
         std::to_string(highest) + ", not " + Quoted(value);
}

std::optional<std::string> Flag(std::string_view value, const std::string& what, bool& target,
                                bool fallback) {
  if (const std::optional<bool> flag = YesOrNo(value)) {
    target = *flag;
    return std::nullopt;
  }
  target = fallback;
  return what + " must be yes or no, not " + Quoted(value);
}

// Keeps the order in which items are first met: adding "Space, Z" to a list holding "Z" gives "Z,
// Space". Order matters, as the finish panel shows an action's first key. Without `adds`, an empty
// `parsed` leaves the list empty, which unbinds the action.
template <class T>
void Put(std::vector<T>& list, const std::vector<T>& parsed, bool adds) {
  if (!adds) list.clear();
  // A control listed twice for one action is one binding, and is written once.
  for (const T& item : parsed) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
  }
}

}  // namespace

std::optional<std::string> ApplySetting(TSettings& settings, const TSettings& defaults,
                                        std::string_view section, std::string_view name,
                                        std::string_view value, const IInputNames& names,
                                        bool adds) {
  if (section == "sound" && name == "volume") {
    return Number(value, 0, kMaxVolume, "the volume must be", settings.Volume, defaults.Volume);
  }
  if (section == "sound" && name == "muted") {
    return Flag(value, "muted", settings.Muted, defaults.Muted);
  }
  if (section == "view" && name == "scale") {
    // The word has to be caught before the number is parsed. The range starts at 1, so a written
    // "0" is refused even though kAutomaticScale is 0.
    if (Lower(value) == "auto") {
      settings.Scale = kAutomaticScale;
      return std::nullopt;
    }
    return Number(value, 1, kMaxScale, "the scale must be auto or", settings.Scale, defaults.Scale);
  }
  if (section == "view" && name == "fullscreen") {
    return Flag(value, "fullscreen", settings.Fullscreen, defaults.Fullscreen);
  }
  if (section == "view" && name == "timer") {
    return Flag(value, "timer", settings.Timer, defaults.Timer);
  }
  if (section == "view" && name == "ghost") {
    return Flag(value, "ghost", settings.Ghost, defaults.Ghost);
  }
  // An action's name under a section other than keys or pad is not accepted here and falls through
  // to the complaint at the end.
  const std::optional<TGameAction> action = ActionNamed(name);
  if ((section == "keys" || section == "pad") && action) {
    const size_t index = IndexOf(*action);
    TBindings& bindings = settings.Bindings;
    try {
      if (section == "keys") {
        // The text is parsed before Put runs, so a parse that throws has not yet touched the list.
        Put(bindings.Keys[index], ParseKeys(value, names), adds);
      } else {
        // Held actions such as walk_left may use an axis; the rest, such as pause, accept buttons
        // only.
        Put(bindings.Pad[index], ParsePadControls(value, names, !IsHeld(*action)), adds);
      }
      return std::nullopt;
    } catch (const EBindingError& error) {
      // The whole list returns to its default, including what earlier calls with `adds` had put
      // there. The other device's list for the same action is not touched.
      if (section == "keys") {
        bindings.Keys[index] = defaults.Bindings.Keys[index];
      } else {
        bindings.Pad[index] = defaults.Bindings.Pad[index];
      }
      return std::string(name) + ": " + error.what();
    }
  }
  if (section.empty()) return Quoted(name) + " is not in a [section]";
  std::string problem(1, '[');
  problem += Printable(section);
  problem += "] has no setting named ";
  return problem + Quoted(name);
}

std::optional<std::string> SettingValue(const TSettings& settings, std::string_view section,
                                        std::string_view name, const IInputNames& names) {
  const auto yes_or_no = [](bool flag) { return std::string(flag ? "yes" : "no"); };
  if (section == "sound" && name == "volume") return std::to_string(settings.Volume);
  if (section == "sound" && name == "muted") return yes_or_no(settings.Muted);
  if (section == "view" && name == "scale") {
    // Written as a word because ApplySetting would refuse "0".
    return settings.Scale == kAutomaticScale ? std::string("auto") : std::to_string(settings.Scale);
  }
  if (section == "view" && name == "fullscreen") return yes_or_no(settings.Fullscreen);
  if (section == "view" && name == "timer") return yes_or_no(settings.Timer);
  if (section == "view" && name == "ghost") return yes_or_no(settings.Ghost);
  const std::optional<TGameAction> action = ActionNamed(name);
  if (section == "keys" && action) return FormatKeys(settings.Bindings.KeysOf(*action), names);
  if (section == "pad" && action) return FormatPadControls(settings.Bindings.PadOf(*action), names);
  return std::nullopt;
}

}  // namespace stickpuff::settings
