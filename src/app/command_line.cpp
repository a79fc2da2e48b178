/*
 * Turns the arguments after the program's name into a TGameOptions in one pass from left to right,
 * and holds the texts for usage errors and help. Each long option is split into a name and an
 * optional value, and a chain of exact name matches hands it to a small helper that sets a flag or
 * fetches the value. The first argument that cannot be followed ends the pass with an EUsageError,
 * so the caller never gets half-read options. No file is opened here: a path or level name is only
 * stored as text.
 */
#include "app/command_line.h"

#include <charconv>
#include <string_view>

namespace stickpuff::app {

// The header's extern declaration gives this constant external linkage; a const at namespace scope
// is otherwise private to its file. The same synopsis opens HelpText, so a new option has to be
// added in both.
const char* const UsageLine =
    "usage: stickpuff [--level LEVEL] [--scale N] [--fullscreen] [--mute] [--record FILE]\n"
    "                 [--play FILE] [--trace FILE] [--ghost RUN] [--settings FILE]\n"
    "                 [--reset-settings]\n"
    "       stickpuff [--settings FILE] --list-keys | --list-levels | --help | --version\n"
    "       stickpuff --reset-bests [--yes]\n";

// Nothing ties this text to the parser: an option added to ParseGameOptions must be described here
// by hand. The limits 1 to 8 are also written out, so a change of MinScale or MaxScale has to be
// repeated here and in the message of ParseScale.
const char* const HelpText =
    "usage: stickpuff [--level LEVEL] [--scale N] [--fullscreen] [--mute] [--record FILE]\n"
    "                 [--play FILE] [--trace FILE] [--ghost RUN] [--settings FILE]\n"
    "                 [--reset-settings]\n"
    "       stickpuff [--settings FILE] --list-keys | --list-levels | --help | --version\n"
    "       stickpuff --reset-bests [--yes]\n"
    "A stick figure walks, jumps and farts clouds across a scrolling tile world.\n"
    "\n"
    "Options:\n"
    "  --level LEVEL  play a level drawn in the Tiled map editor: a .tmx or .tmj file, or\n"
    "                 the name of a level that comes with the game (see --list-levels)\n"
    "  --list-levels  print the names of the levels that come with the game, in the order\n"
    "                 they are played (classic, to play about in, last), and exit\n"
    "  --scale N      open the window N times the 632 x 453 view (N from 1 to 8), every\n"
    "                 pixel enlarged; resizing then shows the largest whole scale that fits\n"
    "  --fullscreen   start fullscreen (the largest whole scale that fits, centred)\n"
    "  --mute         play silently: the sound device is never opened\n"
    "  --record FILE  write the inputs held at every tick to FILE, a script that\n"
    "                 --play and stickpuff-replay read back; it names the level it was\n"
    "                 made on, and a 'restart' line marks each start again\n"
    "  --play FILE    play a recording in the window: its inputs drive the player and the\n"
    "                 keyboard and game controller are ignored (Escape still quits) until\n"
    "                 it ends; then live input takes over. A recording made on another\n"
    "                 level is refused\n"
    "  --trace FILE   write one line for every tick (the player, the view and every cloud),\n"
    "                 the same line stickpuff-replay --trace prints\n"
    "  --ghost RUN    race the run in the file RUN (a recording of the level played, your\n"
    "                 own or a friend's): its figure runs see-through beside yours, tick\n"
    "                 for tick, and the finish and each restart say how far ahead or\n"
    "                 behind you are. A run of another level is refused\n"
    "  --settings FILE  keep the settings in FILE instead of the usual place\n"
    "                 ($XDG_CONFIG_HOME/stickpuff/settings.ini, or\n"
    "                 ~/.config/stickpuff/settings.ini; %APPDATA%\\stickpuff\\settings.ini on\n"
    "                 Windows)\n"
    "  --reset-settings  write the default settings over the settings file, then play\n"
    "  --reset-bests  clear the personal bests (each level's best time and its run, kept in\n"
    "                 $XDG_DATA_HOME/stickpuff/bests, or ~/.local/share/stickpuff/bests;\n"
    "                 %APPDATA%\\stickpuff\\bests on Windows) and exit; asks on the terminal\n"
    "                 first, and without one clears nothing unless --yes is given too\n"
    "  --yes          with --reset-bests: clear without asking\n"
    "  --list-keys    print the keys and pad buttons in force, as the settings file\n"
    "                 writes them, and exit\n"
    "  --help         print this text and exit\n"
    "  --version      print the version and exit\n"
    "\n"
    "Keys (the defaults; the settings file can give each action others):\n"
    "  walk left      H, Left arrow, keypad 4\n"
    "  walk right     L, Right arrow, keypad 6\n"
    "  jump           Z, Space\n"
    "  fart           X, Return, keypad Enter\n"
    "  start again    Backspace (a game controller's Back button)\n"
    "  pause          P (a game controller's Start button); again to go on\n"
    "  fullscreen     F11 or Alt+Enter (again to go back to the window)\n"
    "  sound          M turns it off and on; - and = (keypad - and +) step the volume\n"
    "  ghost          G hides the ghost raced, and shows it again\n"
    "  quit           Escape\n"
    "H, L, Z and X are keys by their place: on any layout, the keys where they sit on\n"
    "a US keyboard. Game controllers: the d-pad or the left stick walks, A (the bottom\n"
    "face button) jumps, B (the right one) farts. A joystick SDL has no mapping for\n"
    "walks with its first axis (pushed more than half-way) or its first hat; button 1\n"
    "jumps, button 2 farts. Controllers can be plugged in and out while the game runs.\n"
    "The game pauses while its window is not in front. The volume, the sound on or off,\n"
    "and the scale and full screen the game ends with are kept for the next time.\n"
    "\n"
    "Exit status: 0 after Escape or closing the window; 1 when no display can be opened\n"
    "or a file could not be written; 2 for a bad command line or a file that cannot be\n"
    "used, before any window opens.\n";

namespace {

// Accepts plain digits within the limits: "3" gives 3 and "08" gives 8, while "", "0", "9", "2x"
// and "-1" throw. It never returns 0, which in TGameOptions means that no scale was given.
int32_t ParseScale(std::string_view text) {
  int32_t scale = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), scale);
  const bool digits_only = !text.empty() && text.find_first_not_of("0123456789") == text.npos;
  // A number too large for int32_t, such as 99999999999, is caught through error.
  if (!digits_only || error != std::errc() || end != text.data() + text.size() ||
      scale < MinScale || scale > MaxScale) {
    throw EUsageError("--scale '" + std::string(text) + "' is not a whole number from 1 to 8");
  }
  return scale;
}

}  // namespace

// Options may come in any order. Those after --help are still checked, so "--help --bogus" throws.
// A repeated flag changes nothing, but a repeated option with a value throws.
TGameOptions ParseGameOptions(const std::vector<std::string>& args) {
  TGameOptions options;
  // Scale is a plain number, not an optional like the file options, so a repeat is noticed through
  // this.
  bool scale_given = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Whatever is not "--" plus at least one more character ends here, and of these only "-h" is
    // accepted. "-x" and "--" are reported as unknown options; "level.tmx", "-" and "" as
    // unexpected arguments.
    if (arg.size() < 3 || arg.compare(0, 2, "--") != 0) {
      if (arg == "-h") {
        options.Help = true;
        continue;
      }
      throw EUsageError(arg.size() > 1 && arg[0] == '-' ? "unknown option '" + arg + "'"
                                                        : "unexpected argument '" + arg + "'");
    }
    // Only the first '=' splits, so "--record=a=b" has the name "--record" and the value "a=b".
    const size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    // An empty value differs from none: "--mute=" holds an empty string and is refused by flag,
    // while "--mute" holds nullopt.
    const std::optional<std::string> attached =
        equals == std::string::npos ? std::nullopt : std::optional(arg.substr(equals + 1));

    const auto flag = [&](bool& target) {
      if (attached) throw EUsageError(name + " takes no value");
      target = true;
    };
    // Prefers the attached value, else takes the next argument and moves i past it, so that the
    // loop does not read it as an option. Call it at most once for each option, or it would
    // swallow a further argument.
    const auto value = [&]() -> std::string {
      if (attached) return *attached;
      if (i + 1 >= args.size()) throw EUsageError(name + " needs a value");
      return args[++i];
    };
    // A leading '-' is refused in the attached form as well, so "--record=-x" throws; such a file
    // can be given as "./-x".
    const auto file = [&](std::optional<std::string>& target) {
      if (target) throw EUsageError(name + " is given twice");
      std::string path = value();
      // "--record --mute" is far likelier a forgotten file name than a file named "--mute".
      if (path.empty() || path[0] == '-') {
        throw EUsageError(name + " needs a file name" +
                          (path.empty() ? std::string() : ", not '" + path + "'"));
      }
      target = std::move(path);
    };

    if (name == "--help") {
      flag(options.Help);
    } else if (name == "--version") {
      flag(options.Version);
    } else if (name == "--fullscreen") {
      flag(options.Fullscreen);
    } else if (name == "--mute") {
      flag(options.Mute);
    } else if (name == "--list-levels") {
      flag(options.ListLevels);
    } else if (name == "--list-keys") {
      flag(options.ListKeys);
    } else if (name == "--reset-settings") {
      flag(options.ResetSettings);
    } else if (name == "--reset-bests") {
      flag(options.ResetBests);
    } else if (name == "--yes") {
      flag(options.Yes);
    } else if (name == "--settings") {
      file(options.Settings);
    } else if (name == "--level") {
      // A level's name passes the same checks as a path; which of the two it is stays undecided
      // here.
      file(options.Level);
    } else if (name == "--scale") {
      if (scale_given) throw EUsageError("--scale is given twice");
      scale_given = true;
      // value does not judge what it fetches, so "--scale --mute" reaches ParseScale, which
      // refuses '--mute' as a number.
      options.Scale = ParseScale(value());
    } else if (name == "--record") {
      file(options.Record);
    } else if (name == "--play") {
      file(options.Play);
    } else if (name == "--trace") {
      file(options.Trace);
    } else if (name == "--ghost") {
      file(options.Ghost);
    } else {
      throw EUsageError("unknown option '" + name + "'");
    }
  }
  // Checked after the loop because --yes may come before --reset-bests.
  if (options.Yes && !options.ResetBests) throw EUsageError("--yes goes only with --reset-bests");
  return options;
}

}  // namespace stickpuff::app
