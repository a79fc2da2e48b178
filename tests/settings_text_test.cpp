// The settings file's text: every setting written and read back, and each kind
// of mistake a hand-edited file can hold, named by its line, with the default
// standing for what is wrong and the rest of the file still taken.

#include "settings/settings_text.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>
#include <utility>

#include "case_names.h"
#include "platform/sdl_input_names.h"
#include "settings/binding_text.h"
#include "settings/finish_choices.h"
#include "settings/setting_value.h"

namespace stickpuff::settings {
namespace {

// Checks the way between settings in memory and their text in both directions. SettingsText writes
// and ReadSettingsText reads, giving back the settings together with a list of problems, while
// FormatKeys and ParseKeys do the same for a single list of keys. Reading a whole file goes on
// after a mistake and puts the default in its place; parsing one list throws EBindingError at the
// first bad name. The tests share this table of SDL's names, which is itself compared with SDL's
// own answers.
const platform::TSDLInputNames kKeyNames;

// Throws EBindingError for a list it cannot take, which the tests of refused names rely on.
std::vector<TKeyChord> Keys(std::string_view text) {
  return ParseKeys(text, kKeyNames);
}
// With false as the last argument, stick directions such as -rightx are taken as well as buttons.
std::vector<TPadControl> Pad(std::string_view text) {
  return ParsePadControls(text, kKeyNames, false);
}

TEST(SettingsText, TheDefaultsAreTodaysKeysWalkingAndJumpingByPlace) {
  const TSettings defaults = DefaultSettings(kKeyNames);
  EXPECT_EQ(defaults.Volume, 100);
  EXPECT_FALSE(defaults.Muted);
  EXPECT_EQ(defaults.Scale, kAutomaticScale);
  EXPECT_FALSE(defaults.Fullscreen);
  EXPECT_TRUE(defaults.Timer);
  // The first field says whether the key is meant by its place, with a scancode, or by what it
  // types, with a keycode; the last holds the modifiers. A key by its place is written with @ in
  // the text.
  const TKeyChord place_h{true, SDL_SCANCODE_H, 0};
  const TKeyChord typed_p{false, SDLK_p, 0};
  const TKeyChord alt_return{false, SDLK_RETURN, kAlt};
  EXPECT_EQ(defaults.Bindings.KeysOf(TGameAction::WalkLeft).front(), place_h);
  EXPECT_EQ(defaults.Bindings.KeysOf(TGameAction::Pause), std::vector{typed_p});
  // at(1) is the second key of the list and throws if there is none. Alt is part of the chord, so
  // this does not clash with the plain Return bound to Fart.
  EXPECT_EQ(defaults.Bindings.KeysOf(TGameAction::Fullscreen).at(1), alt_return);
  EXPECT_EQ(FormatKeys(defaults.Bindings.KeysOf(TGameAction::Fart), kKeyNames),
            "@X, Return, Keypad Enter");
  EXPECT_EQ(FormatPadControls(defaults.Bindings.PadOf(TGameAction::WalkLeft), kKeyNames),
            "dpleft, -leftx");
  EXPECT_EQ(FormatPadControls(defaults.Bindings.PadOf(TGameAction::Pause), kKeyNames), "start");
  // The finish panel's choices take keys no other action has.
  EXPECT_EQ(FinishChoicesText(defaults.Bindings, kKeyNames),
            "R again    N next level    Tab levels");
  // Each choice is compared with the other actions, the two other choices among them. An action
  // added later with a key already taken by a choice fails here.
  for (TGameAction choice : {TGameAction::Again, TGameAction::NextLevel, TGameAction::Levels}) {
    for (TGameAction other : kGameActions) {
      if (other == choice) continue;
      // By name, a key by its place as the key it is on a US keyboard.
      const auto name = [](const TKeyChord& key) {
        std::string text = FormatKeys({key}, kKeyNames);
        // Without the @, a key by place and a key by what it types can be compared: @X and X both
        // become X. Comparing the chords themselves would miss this, as one holds a scancode and
        // the other a keycode.
        return text.front() == '@' ? text.substr(1) : text;
      };
      for (const TKeyChord& key : defaults.Bindings.KeysOf(choice)) {
        for (const TKeyChord& taken : defaults.Bindings.KeysOf(other)) {
          EXPECT_NE(name(key), name(taken))
              << ActionName(choice) << " shares a key with " << ActionName(other);
        }
      }
      for (const TPadControl& button : defaults.Bindings.PadOf(choice)) {
        for (const TPadControl& taken : defaults.Bindings.PadOf(other)) {
          EXPECT_FALSE(button == taken)
              << ActionName(choice) << " shares a button with " << ActionName(other);
        }
      }
    }
  }
}

TEST(SettingsText, EverySettingIsReadBackAsItWasWritten) {
  TSettings settings = DefaultSettings(kKeyNames);
  const TReadSettings defaults = ReadSettingsText(SettingsText(settings, kKeyNames), kKeyNames);
  // The message streamed after such a check is evaluated just when the check fails, so front() is
  // not called on an empty list.
  EXPECT_TRUE(defaults.Problems.empty());
  EXPECT_EQ(defaults.Settings, settings);

  // These values all differ from the defaults. A setting left out of the text would come back as
  // its default and make the comparison fail.
  settings.Volume = 30;
  settings.Muted = true;
  settings.Scale = 3;
  settings.Fullscreen = true;
  settings.Timer = false;
  // The modifiers are given as Ctrl+Shift but are written as Shift+Ctrl: their order in the text
  // is fixed and does not follow the order they were typed in.
  settings.Bindings.Keys[IndexOf(TGameAction::Jump)] = Keys("@W, Ctrl+Shift+Up, é");
  // An action with no key is a choice too. It is written as "quit =" and must be read back as an
  // empty list, not as a missing setting that takes the default.
  settings.Bindings.Keys[IndexOf(TGameAction::Quit)] = {};
  // '=' is also the sign between name and value, so the line reads "volume_up = =, ..." and just
  // the first one may be taken as the separator.
  settings.Bindings.Keys[IndexOf(TGameAction::VolumeUp)] = Keys("=, Keypad +, Alt+=");
  settings.Bindings.Pad[IndexOf(TGameAction::Fart)] = Pad("+righttrigger, x");
  settings.Bindings.Pad[IndexOf(TGameAction::WalkLeft)] = Pad("-rightx");
  // A list too long for one line goes on below it.
  settings.Bindings.Keys[IndexOf(TGameAction::Fart)] = Keys(
      "A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z, 0, 1, "
      "2, 3, 4, 5, 6, 7, 8, 9, Keypad 0, Keypad 1, Keypad 2, Keypad 3, Keypad 4, Keypad 5");
  const std::string text = SettingsText(settings, kKeyNames);
  const TReadSettings read = ReadSettingsText(text, kKeyNames);
  EXPECT_TRUE(read.Problems.empty()) << read.Problems.front().What;
  EXPECT_EQ(read.Settings, settings) << text;
  EXPECT_NE(text.find("jump = @W, Shift+Ctrl+Up, é\n"), std::string::npos) << text;
  EXPECT_NE(text.find("quit =\n"), std::string::npos) << text;
  EXPECT_NE(text.find("volume_up = =, Keypad +, Alt+=\n"), std::string::npos) << text;
  // Walks the text line by line, leaving the newline out of the length. It counts on the last line
  // ending in a newline too, as the next search starts just after the one found.
  for (size_t start = 0, end; start < text.size(); start = end + 1) {
    end = text.find('\n', start);
    EXPECT_LE(end - start, kMaxSettingsLine) << text.substr(start, end - start);
  }
}

// Found by the settings fuzzer: forty lines binding walk_left to the key
// named U+0CDA were read as forty bindings, and written back on one line
// (a line could go on below only before a Latin letter, a digit, @, + or -)
// too long to be read again.
TEST(SettingsText, AnyKeysListGoesOnBelowAndAKeyListedTwiceIsOneBinding) {
  std::string file = "[keys]\n";
  for (int i = 0; i < 40; ++i) file += "walk_left=\xE0\xB3\x9A\n";
  file += "[pad]\njump = a, x, a\n";
  const TReadSettings repeated = ReadSettingsText(file, kKeyNames);
  EXPECT_TRUE(repeated.Problems.empty()) << repeated.Problems.front().What;
  // Forty equal lines come to one binding. The pad list above shows the same within one line: in
  // "a, x, a" the second a is dropped and the order stays.
  EXPECT_EQ(FormatKeys(repeated.Settings.Bindings.KeysOf(TGameAction::WalkLeft), kKeyNames),
            "\xE0\xB3\x9A");
  EXPECT_EQ(FormatPadControls(repeated.Settings.Bindings.PadOf(TGameAction::Jump), kKeyNames),
            "a, x");

  TSettings settings = DefaultSettings(kKeyNames);
  // Nearly the whole list is accented letters and punctuation, so wherever the line is broken, the
  // next one begins with neither a Latin letter nor a digit. '[' and '=' are among them because
  // they also have a meaning of their own in the file.
  settings.Bindings.Keys[IndexOf(TGameAction::WalkLeft)] = Keys(
      "\xC3\xA0, \xC3\xA1, \xC3\xA2, \xC3\xA3, \xC3\xA4, \xC3\xA5, \xC3\xA6, \xC3\xA7, "
      "\xC3\xA8, \xC3\xA9, \xC3\xAA, \xC3\xAB, \xC3\xAC, \xC3\xAD, \xC3\xAE, \xC3\xAF, "
      "\xC3\xB1, \xC3\xB2, \xC3\xB3, \xC3\xB4, \xC3\xB5, \xC3\xB6, \xC3\xB8, \xC3\xB9, "
      "\xC3\xBA, \xC3\xBB, \xC3\xBC, [, ], ', /, \\, ., `, =, \xE0\xB3\x9A");
  const std::string text = SettingsText(settings, kKeyNames);
  const TReadSettings read = ReadSettingsText(text, kKeyNames);
  EXPECT_TRUE(read.Problems.empty()) << read.Problems.front().What << '\n' << text;
  EXPECT_EQ(read.Settings, settings) << text;
  // Lengths are counted in bytes, so each accented letter here takes two of the line's allowance.
  for (size_t start = 0, end; start < text.size(); start = end + 1) {
    end = text.find('\n', start);
    EXPECT_LE(end - start, kMaxSettingsLine) << text.substr(start, end - start);
  }
}

TEST(SettingsText, APlayerMayWriteNamesAsTheyLikeAndListsOnSeveralLines) {
  // Puts several habits into one file: a byte order mark before the first comment, Windows line
  // ends, a comment after a value, and names in any case. The indented alt+z has no name of its
  // own and so continues the jump list above it.
  const TReadSettings read = ReadSettingsText(
      "\xEF\xBB\xBF; written on Windows\r\n"
      "[keys]\r\n"
      "jump = space, keypad 8 ; inline comment\r\n"
      "  alt+z\r\n"
      "[view]\r\n"
      "scale = AUTO\r\n"
      "fullscreen = On\r\n"
      "[pad]\r\n"
      "pause = START\r\n"
      "fart = lefttrigger\r\n",
      kKeyNames);
  EXPECT_TRUE(read.Problems.empty()) << read.Problems.front().What;
  // The names come back in SDL's spelling, whatever case the player used.
  EXPECT_EQ(FormatKeys(read.Settings.Bindings.KeysOf(TGameAction::Jump), kKeyNames),
            "Space, Keypad 8, Alt+Z");
  EXPECT_EQ(read.Settings.Scale, kAutomaticScale);
  EXPECT_TRUE(read.Settings.Fullscreen);
  EXPECT_EQ(FormatPadControls(read.Settings.Bindings.PadOf(TGameAction::Pause), kKeyNames),
            "start");
  // A trigger may be written without its sign and is taken as +. A stick may not: leftx alone is
  // refused among the bad files below, since it could mean either direction.
  EXPECT_EQ(FormatPadControls(read.Settings.Bindings.PadOf(TGameAction::Fart), kKeyNames),
            "+lefttrigger");
}

TEST(BindingText, KeyListsAreReadAsSDLNamesThemAndRefusedNamingTheKeyAtFault) {
  // @ follows the modifiers, as in Shift+@Left. The semicolon is given by its place because a bare
  // ';' is refused.
  EXPECT_EQ(FormatKeys(Keys("alt+ctrl+Return, @;, keypad enter, Shift+@Left"), kKeyNames),
            "Ctrl+Alt+Return, @;, Keypad Enter, Shift+@Left");
  // A blank list is valid and means no key, whereas a name missing beside a comma, as in "Space,",
  // is a mistake.
  EXPECT_TRUE(Keys("  ").empty()) << "no key at all";
  // @ marks a place only when a name follows it; alone it is an ordinary key.
  EXPECT_EQ(FormatKeys(Keys("@"), kKeyNames), "@") << "the key that types @";
  const struct {
    // A std::string and not a C string, because the last case has a NUL inside it and is built
    // with its length of 3.
    std::string text;
    std::string says;
  } refused[] = {
      {"Space,", "an empty name in the list"},
      {"Alt+", "no key is named 'Alt+'"},
      {"Alt+Nothing", "no key is named 'Alt+Nothing'"},
      {";", "the ';' key is named by its place here: @;"},  // as the web page's panel may give it
      // SDL reads any two bytes from C0 on as one character: C0 4C as a form
      // feed, which the file would give back as blank space, C0 BB as ';'.
      {"\xC0\x4C", "'\\xC0L' is not UTF-8 text"},
      {"Alt+\xC0\xBB", "'Alt+\\xC0\\xBB' is not UTF-8 text"},
      {"\xED\xA0\x80", "'\\xED\\xA0\\x80' is not UTF-8 text"},           // a surrogate half
      {"\xF4\x90\x80\x80", "'\\xF4\\x90\\x80\\x80' is not UTF-8 text"},  // past U+10FFFF
      {"\xE2\x82", "'\\xE2\\x82' is not UTF-8 text"},                    // cut short
      {"\x80", "'\\x80' is not UTF-8 text"},
      // SDL takes control characters as keys, and names them by themselves.
      {"\x01", "no key is named '\\x01'"},
      {"\x1B", "no key is named '\\x1B'"},  // SDL would take it for Escape
      {"Shift+\x7F", "no key is named 'Shift+\\x7F'"},
      {"\xC2\x85", "no key is named '\\xC2\\x85'"},  // U+0085, the next line of old terminals
      {std::string("A\0B", 3), "no key is named 'A\\x00B'"},  // SDL would stop at the NUL
  };
  for (const auto& c : refused) {
    try {
      Keys(c.text);
      // Reached only if nothing was thrown, so a bad name that gets accepted fails the test
      // instead of passing unnoticed.
      ADD_FAILURE() << c.text << " was taken";
    } catch (const EBindingError& error) {
      // Bytes that cannot be printed appear as \x and two hex digits, and printable ones as
      // themselves: C0 4C becomes '\xC0L'. The message is thus readable text even when the name is
      // not.
      EXPECT_EQ(error.what(), c.says) << c.text;
    }
  }
  // Characters of two, three and four bytes are keys too.
  EXPECT_EQ(FormatKeys(Keys("\xC3\xA9, \xE2\x82\xAC, \xF0\x9F\x98\x80"), kKeyNames),
            "\xC3\xA9, \xE2\x82\xAC, \xF0\x9F\x98\x80");
  for (const auto& [text, says] : {std::pair{"\xC0\x4C", "'\\xC0L' is not UTF-8 text"},
                                   {"st\x01rt",
                                    "no pad button or stick direction is named "
                                    "'st\\x01rt'"}}) {
    try {
      Pad(text);
      ADD_FAILURE() << text << " was taken";
    } catch (const EBindingError& error) {
      // Both sides are C strings here, so the text has to be compared with STREQ; EXPECT_EQ would
      // compare the pointers.
      EXPECT_STREQ(error.what(), says) << text;
    }
  }
}

// The names are looked up in a table of SDL's own answers, not by SDL's own
// search: the two must agree on every name, whatever its case.
TEST(SDLInputNames, FindTheKeysSDLItselfFindsForEachName) {
  // Besides SDL's own names, these try a name that no key has, the beginning of a longer name, an
  // empty name, a letter outside ASCII and a single small letter.
  std::vector<std::string> names = {"Nowhere", "Keypad", "", "\xC3\xA9", "q"};
  for (int code = 0; code < SDL_NUM_SCANCODES; ++code) {
    const std::string name = SDL_GetScancodeName(static_cast<SDL_Scancode>(code));
    // SDL gives an empty name to a scancode that has none, so there is nothing to look up for it.
    if (name.empty()) continue;
    std::string lower = name, upper = name;
    // tolower and toupper are undefined for negative values, and a char above 127 may be negative,
    // hence the cast to unsigned char.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The name with an x added is there for the misses: a lookup that settles for a matching
    // beginning would find a key where SDL finds none, or another one.
    names.insert(names.end(), {name, lower, upper, name + "x"});
  }
  for (const std::string& name : names) {
    const SDL_Keycode key = SDL_GetKeyFromName(name.c_str());
    const SDL_Scancode place = SDL_GetScancodeFromName(name.c_str());
    // SDL answers an unknown name with its UNKNOWN value and the table with an empty optional;
    // value_or brings the two to the same form.
    EXPECT_EQ(kKeyNames.TypedKey(name).value_or(SDLK_UNKNOWN), key) << name;
    EXPECT_EQ(kKeyNames.PlacedKey(name).value_or(SDL_SCANCODE_UNKNOWN), place) << name;
  }
}

TEST(SettingValue, EachSettingIsGivenAsItIsTakenBack) {
  const TSettings defaults = DefaultSettings(kKeyNames);
  // The settings are carried from one row to the next and not started afresh, so jump still holds
  // "@W, Alt+Space" when the refused value is tried after the loop.
  TSettings settings = defaults;
  const struct {
    const char* section;
    const char* name;
    const char* value;
  } fields[] = {{"sound", "volume", "30"},       {"sound", "muted", "yes"},
                {"view", "scale", "3"},          {"view", "fullscreen", "yes"},
                {"view", "timer", "no"},         {"keys", "jump", "@W, Alt+Space"},
                {"keys", "again", "F5"},         {"pad", "next_level", "rightshoulder"},
                {"pad", "pause", "start, back"}, {"keys", "quit", ""},
                {"view", "ghost", "no"},         {"keys", "ghost", "F7"}};
  for (const auto& f : fields) {
    // No value means no problem: the setting was taken. Otherwise the result is the message,
    // beginning with the setting's name.
    EXPECT_EQ(ApplySetting(settings, defaults, f.section, f.name, f.value, kKeyNames),
              std::nullopt);
    // The value must come back letter for letter, so the table holds values in the form the game
    // writes them: "yes" and not "on", "start, back" with one blank after the comma.
    EXPECT_EQ(SettingValue(settings, f.section, f.name, kKeyNames), f.value);
  }
  EXPECT_EQ(ApplySetting(settings, defaults, "keys", "jump", "Kaboom", kKeyNames),
            "jump: no key is named 'Kaboom'");
  // A refused value does not leave the earlier one standing: "@W, Alt+Space" gives way to the
  // value in defaults.
  EXPECT_EQ(SettingValue(settings, "keys", "jump", kKeyNames), "@Z, Space") << "the default again";
  // An unknown setting gives no value at all, which differs from quit in the table above, a known
  // setting whose value is empty text.
  EXPECT_EQ(SettingValue(settings, "sound", "loudness", kKeyNames), std::nullopt);
}

// One file with at least one mistake in it. Just the first problem is compared in detail; the rest
// are covered by their number.
struct TBadFile {
  const char* what;
  std::string text;
  int line;                // of the first problem
  const char* says;        // part of the first problem
  size_t problems;         // in all
  // Stays at 100, the default volume, for a file that has no good volume line. A row whose file
  // does have one states its value, such as 20 beside a wrong muted.
  int volume_after = 100;  // the good lines are still taken
};

class SettingsTextBadFile : public ::testing::TestWithParam<TBadFile> {};

TEST_P(SettingsTextBadFile, NamesTheLineAndKeepsTheDefaultForIt) {
  const TBadFile& c = GetParam();
  const TReadSettings read = ReadSettingsText(c.text, kKeyNames);
  // An ASSERT, so that the test stops here when the count is wrong and front() is not called on an
  // empty list.
  ASSERT_EQ(read.Problems.size(), c.problems);
  EXPECT_EQ(read.Problems.front().Line, c.line);
  EXPECT_NE(read.Problems.front().What.find(c.says), std::string::npos)
      << read.Problems.front().What;
  EXPECT_EQ(read.Settings.Volume, c.volume_after);
  // What was wrong has its default; here the keys are always the defaults.
  const TSettings defaults = DefaultSettings(kKeyNames);
  // Holds for a new row only if its file has no good line that changes keys, pad, scale or muted.
  // A list with one bad name is fine, as "Space, Kaboom" falls back as a whole.
  EXPECT_EQ(read.Settings.Bindings, defaults.Bindings);
  EXPECT_EQ(read.Settings.Scale, defaults.Scale);
  EXPECT_EQ(read.Settings.Muted, defaults.Muted);
}

// A mistake may bring another with it: after "[sound" no section is open, so the volume line below
// is refused too, which makes 2 problems and leaves the volume at 100. In the last row 8
// characters, 200 blanks and "volume = 1" make 218, over the 196 allowed. The line must be dropped
// whole, because a reader that cut it in pieces could take the end as a volume of 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsTextBadFile,
    ::testing::Values(
        TBadFile{"volume over 100", "[sound]\nvolume = 101\n", 2,
                 "the volume must be a whole number from 0 to 100, not '101'", 1},
        TBadFile{"volume below 0", "[sound]\nvolume = -5\n", 2, "not '-5'", 1},
        TBadFile{"volume with a sign", "[sound]\nvolume = 50%\nvolume = 4x\n", 2, "not '50%'", 2},
        TBadFile{"muted neither yes nor no", "[sound]\nvolume = 20\nmuted = maybe\n", 3,
                 "muted must be yes or no, not 'maybe'", 1, 20},
        TBadFile{"scale out of range", "[view]\nscale = 9\n", 2,
                 "the scale must be auto or a whole number from 1 to 8, not '9'", 1},
        TBadFile{"scale zero", "[view]\nscale = 0\n", 2, "not '0'", 1},
        TBadFile{"unknown key name", "; mine\n[keys]\njmup = Space\n", 3,
                 "[keys] has no setting named 'jmup'", 1},
        TBadFile{"unknown key among good ones", "[keys]\njump = Space, Kaboom\n", 2,
                 "jump: no key is named 'Kaboom'", 1},
        TBadFile{"unknown key by place", "[keys]\nfart = @Nowhere\n", 2,
                 "fart: no key is named '@Nowhere'", 1},
        // Found by the settings fuzzer: SDL took the name for a form feed, which
        // the file the game wrote gave back as no key at all.
        TBadFile{"a key name that is not UTF-8", "[keys]\nquit=\xC0\x4C", 2,
                 "quit: '\\xC0L' is not UTF-8 text", 1},
        TBadFile{"a section name that is not UTF-8", "[k\xFFys]\nquit = Q\n", 2,
                 "[k\\xFFys] has no setting named 'quit'", 1},
        TBadFile{"an empty name in a list", "[keys]\nwalk_left = , Left\n", 2,
                 "walk_left: an empty name in the list", 1},
        TBadFile{"unknown pad control", "[pad]\njump = z\n", 2,
                 "jump: no pad button or stick direction is named 'z'", 1},
        TBadFile{"a stick for a press", "[pad]\npause = +leftx\n", 2,
                 "pause: '+leftx' is not a button", 1},
        TBadFile{"a stick without its direction", "[pad]\nwalk_left = leftx\n", 2,
                 "no pad button or stick direction is named 'leftx'", 1},
        TBadFile{"a setting before any section", "volume = 3\n[sound]\nvolume = 40\n", 1,
                 "'volume' is not in a [section]", 1, 40},
        TBadFile{"an unknown section", "[colours]\nsky = blue\n[sound]\nvolume = 40\n", 2,
                 "[colours] has no setting named 'sky'", 1, 40},
        TBadFile{"a line that is no setting", "[sound]\nlouder please\nvolume = 40\n", 2,
                 "not a setting ('name = value'), a [section] or a comment", 1, 40},
        TBadFile{"a section left open", "[sound\nvolume = 40\n", 1, "not a setting", 2},
        TBadFile{"a line too long for the reader",
                 "[sound]\n; " + std::string(250, 'x') + "\nvolume = 40\n", 2,
                 "the line is longer than 196 characters", 1, 40},
        TBadFile{"a long line whose end looks like a setting",
                 "[sound]\nmuted = " + std::string(200, ' ') + "volume = 1\n", 2,
                 "the line is longer than 196 characters", 1}),
    stickpuff::testing::TCaseName());

}  // namespace
}  // namespace stickpuff::settings
