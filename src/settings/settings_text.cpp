/*
 * Writes settings and bindings out as the text of an INI file. Both public functions build one
 * string from top to bottom and walk kGameActions twice, first for the keys and then for the pad
 * controls. Each action's bindings are first formatted as one comma-separated list, which Line
 * then turns into a "name = list" entry, broken over several lines where it is long. Nothing is
 * kept between calls: the result depends on the arguments alone.
 */
#include "settings/settings_text.h"

#include <string>

#include "settings/binding_text.h"

namespace stickpuff::settings {
namespace {

// Past this, a list goes on, indented, on the lines below (the reader's lines
// are at most kMaxSettingsLine long).
constexpr size_t kListLineWidth = 80;

// "name = list", or "name =" for an empty list; a long list goes on, indented,
// on the lines below, broken where a comma would be.
std::string Line(TGameAction action, const std::string& list) {
  std::string text = std::string(ActionName(action)) + " =";
  if (list.empty()) return text + "\n";
  text += ' ';
  // Index in text where the output line being filled begins, so text.size() - line_start is that
  // line's width so far, in bytes and not in characters.
  size_t line_start = 0;
  for (size_t start = 0; start < list.size();) {
    // Items end at a comma followed by a space; a comma with no space after it stays inside its
    // item. The last item has no separator and runs to the end of the list.
    size_t end = list.find(", ", start);
    end = end == std::string::npos ? list.size() : end;
    // A line that goes on must not begin with what would make it a comment;
    // anything else may begin it, a key named by a letter of any script too.
    const char first = list[start];
    const bool may_begin = first != ';' && first != '#';
    // The first item never wraps, so a single item wider than the limit stands whole on its line.
    // The width counts the separator already written but not the one to come: at 70 bytes so far
    // an item of 10 makes 80 and stays, one of 11 goes to the next line.
    if (start > 0 && may_begin && text.size() - line_start + (end - start) > kListLineWidth) {
      // As start > 0, the item before has just added ", " and these are the two bytes cut off.
      text.resize(text.size() - 2);  // no comma ends a line: it would begin an empty name
      text += "\n  ";
      // Points at the first of the two indenting spaces, so that the indent counts towards the
      // width.
      line_start = text.size() - 2;
    }
    text.append(list, start, end - start);
    if (end < list.size()) text += ", ";
    // Steps over ", ". After the last item this lands past the end of the list, which ends the
    // loop.
    start = end + 2;
  }
  return text + "\n";
}

}  // namespace

std::string BindingsText(const TBindings& bindings, const IInputNames& names) {
  std::string text = "[keys]\n";
  for (TGameAction action : kGameActions) {
    // An action without keys still gets its line, as "name =", so the listing shows every action
    // in kGameActions.
    text += Line(action, FormatKeys(bindings.KeysOf(action), names));
  }
  text += "\n[pad]\n";
  for (TGameAction action : kGameActions) {
    text += Line(action, FormatPadControls(bindings.PadOf(action), names));
  }
  return text;
}

std::string SettingsText(const TSettings& settings, const IInputNames& names) {
  // One long expression: neighbouring literals join first, then each + adds to a std::string. The
  // choices need their parentheses because + binds tighter than ?:, and "auto" is made a
  // std::string so that both branches of the scale have one type.
  std::string text =
      "; stickpuff's settings.\n"
      ";\n"
      "; The game writes this file itself when a setting changes as it plays (the\n"
      "; volume, the sound on or off, the window's scale and the full screen), in\n"
      "; these words; the keys and buttons change only here. Edit it while the game\n"
      "; is not running. A line the game cannot use is reported when it starts, with\n"
      "; the file and the line, the default stands for it, and the game leaves the\n"
      "; file alone until it is put right. For the defaults, delete the file or start\n"
      "; the game once with --reset-settings.\n"
      "\n"
      "[sound]\n"
      "; How loud, from 0 (silent) to 100 (the sounds as they were made).\n"
      "volume = " +
      std::to_string(settings.Volume) +
      "\n"
      "; yes: nothing is heard until the mute key is pressed again.\n"
      "muted = " +
      (settings.Muted ? "yes" : "no") +
      "\n"
      "\n"
      "[view]\n"
      "; The window's size, 1 to 8 times the game's 632 x 453 pixels, every pixel\n"
      "; enlarged; or auto: the whole scale nearest the display's own scaling.\n"
      "scale = " +
      (settings.Scale == kAutomaticScale ? std::string("auto") : std::to_string(settings.Scale)) +
      "\n"
      "; yes: the game starts on the full screen.\n"
      "fullscreen = " +
      (settings.Fullscreen ? "yes" : "no") +
      "\n"
      "; yes: a level with a finish shows the time of the try in the top right corner.\n"
      "timer = " +
      (settings.Timer ? "yes" : "no") +
      "\n"
      "; yes: the best run of the level, or the one given with --ghost, is raced: its\n"
      "; figure runs see-through beside yours. The ghost key shows or hides it.\n"
      "ghost = " +
      (settings.Ghost ? "yes" : "no") +
      "\n"
      "\n"
      "[keys]\n"
      "; The keys for each action, separated by commas, named as SDL names them:\n"
      "; A to Z, 0 to 9, Space, Return, Backspace, Tab, Left, Up, Keypad 4, F11, -, ...\n"
      "; A plain name is the key that types it on your keyboard layout. With @ in\n"
      "; front it is the key in that place on a US keyboard, whatever your layout\n"
      "; prints on it: @Z is the key left of X (W on a French keyboard). Alt+, Ctrl+\n"
      "; or Shift+ in front asks for that key to be held too. Nothing after the = leaves\n"
      "; the action without a key. stickpuff --list-keys prints the keys in force.\n";
  // The same order and the same Line as in BindingsText, so both texts give an action the same
  // entry.
  for (TGameAction action : kGameActions) {
    text += Line(action, FormatKeys(settings.Bindings.KeysOf(action), names));
  }
  text +=
      "\n"
      "[pad]\n"
      "; The controls of a game pad SDL knows, by SDL's names: the buttons a, b, x, y,\n"
      "; back, guide, start, leftstick, rightstick, leftshoulder, rightshoulder,\n"
      "; dpup, dpdown, dpleft, dpright; and, to walk, jump or fart, the sticks and\n"
      "; triggers pushed more than half-way: -leftx (left), +leftx (right), -lefty\n"
      "; (up), +lefty (down), the same for rightx and righty, +lefttrigger and\n"
      "; +righttrigger. A joystick SDL has no mapping for walks with its first axis\n"
      "; or hat, jumps with button 1 and farts with button 2, whatever is set here.\n";
  for (TGameAction action : kGameActions) {
    text += Line(action, FormatPadControls(settings.Bindings.PadOf(action), names));
  }
  return text;
}

}  // namespace stickpuff::settings
