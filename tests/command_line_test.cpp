// The game's command line: what each accepted command line asks for, and the
// complaint that refuses each bad one.

#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace stickpuff::app {
namespace {

struct TGoodCase {
  const char* what;
  std::vector<std::string> args;
  // The fields are compared whether a case sets them or not, so a case also shows that its options
  // leave the others at their defaults. An empty value here stands for all defaults.
  TGameOptions expected;
};

// Starts from the defaults, so a case names just what it changes. The plain function pointer
// accepts the lambdas below because they capture nothing.
TGameOptions With(void (*change)(TGameOptions&)) {
  TGameOptions options;
  change(options);
  return options;
}

TEST(GameCommandLine, AcceptedCommandLinesAskForWhatTheySay) {
  const TGoodCase cases[] = {
      {"nothing: a plain window that follows resizing", {}, {}},
      {"--help", {"--help"}, With([](TGameOptions& o) { o.Help = true; })},
      {"-h", {"-h"}, With([](TGameOptions& o) { o.Help = true; })},
      {"--version", {"--version"}, With([](TGameOptions& o) { o.Version = true; })},
      {"a flag twice is harmless", {"--mute", "--mute"}, With([](TGameOptions& o) {
         // Repeating a flag is accepted, whereas repeating an option that takes a value is
         // refused, as the next test shows.
         o.Mute = true;
       })},
      {"--scale as the next argument", {"--scale", "2"}, With([](TGameOptions& o) {
         o.Scale = 2;
       })},
      {"--scale after '='", {"--scale=8"}, With([](TGameOptions& o) { o.Scale = 8; })},
      {"--scale 1 still keeps the frame's size", {"--scale", "1"}, With([](TGameOptions& o) {
         o.Scale = 1;
       })},
      {"every option at once",
       {"--fullscreen", "--mute", "--scale", "3", "--record", "r.txt", "--play=p.txt", "--trace",
        "t.txt"},
       With([](TGameOptions& o) {
         // This case mixes the two ways of giving a value, "--scale 3" and "--play=p.txt", since
         // both must work side by side.
         o.Fullscreen = true;
         o.Mute = true;
         o.Scale = 3;
         o.Record = "r.txt";
         o.Play = "p.txt";
         o.Trace = "t.txt";
       })},
      {"file names with spaces and dashes inside",
       {"--record", "my run-1.txt"},
       With([](TGameOptions& o) { o.Record = "my run-1.txt"; })},
      {"a level by name", {"--level", "hills"}, With([](TGameOptions& o) { o.Level = "hills"; })},
      {"a level by file", {"--level=maps/my level.tmj"}, With([](TGameOptions& o) {
         // The value is everything after the '=', so the space and the slash stay in the name.
         o.Level = "maps/my level.tmj";
       })},
      {"--list-levels", {"--list-levels"}, With([](TGameOptions& o) { o.ListLevels = true; })},
      {"another settings file, the keys in force",
       {"--settings", "my.ini", "--list-keys"},
       With([](TGameOptions& o) {
         o.Settings = "my.ini";
         o.ListKeys = true;
       })},
      {"the settings back to the defaults", {"--reset-settings"}, With([](TGameOptions& o) {
         o.ResetSettings = true;
       })},
      {"the bests cleared after asking", {"--reset-bests"}, With([](TGameOptions& o) {
         o.ResetBests = true;
       })},
      {"the bests cleared without asking", {"--yes", "--reset-bests"}, With([](TGameOptions& o) {
         // --yes comes first here, so whether it has its --reset-bests can be judged only once the
         // whole line is read.
         o.ResetBests = true;
         o.Yes = true;
       })},
  };
  for (const TGoodCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The arguments come without the program's name. A refusal would throw, which nothing here
    // catches, so it would end the whole test and not just one case.
    const TGameOptions got = ParseGameOptions(c.args);
    // Compared field by field, so a failure names the field at fault. A new field in TGameOptions
    // needs its own line here, or its value goes unchecked.
    EXPECT_EQ(got.Help, c.expected.Help);
    EXPECT_EQ(got.Version, c.expected.Version);
    EXPECT_EQ(got.Scale, c.expected.Scale);
    EXPECT_EQ(got.Fullscreen, c.expected.Fullscreen);
    EXPECT_EQ(got.Mute, c.expected.Mute);
    EXPECT_EQ(got.Record, c.expected.Record);
    EXPECT_EQ(got.Play, c.expected.Play);
    EXPECT_EQ(got.Trace, c.expected.Trace);
    EXPECT_EQ(got.Level, c.expected.Level);
    EXPECT_EQ(got.ListLevels, c.expected.ListLevels);
    EXPECT_EQ(got.ListKeys, c.expected.ListKeys);
    EXPECT_EQ(got.Settings, c.expected.Settings);
    EXPECT_EQ(got.ResetSettings, c.expected.ResetSettings);
    EXPECT_EQ(got.ResetBests, c.expected.ResetBests);
    EXPECT_EQ(got.Yes, c.expected.Yes);
  }
}

// 99999999999 is too large for a 32-bit integer and must get the same complaint as 9, not wrap to
// some other number. --help doesn't excuse the rest of the line: with --bogus beside it the line
// is still refused.
TEST(GameCommandLine, BadCommandLinesAreRefusedWithTheirFault) {
  // Neighbouring cases show where one complaint gives way to another. "--scale" alone lacks a
  // value, while "--scale=" has an empty one and is refused as a number. "-2" is taken as the
  // scale's value and then judged, but "--mute" after "--trace" is refused as a file name, so a
  // forgotten name doesn't swallow the next option. A lone "-" counts as an argument, not an
  // option.
  const struct {
    std::vector<std::string> args;
    const char* complaint;
  } cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"-x"}, "unknown option '-x'"},
      {{"--HELP"}, "unknown option '--HELP'"},
      {{"level2"}, "unexpected argument 'level2'"},
      {{"-"}, "unexpected argument '-'"},
      {{"--scale"}, "--scale needs a value"},
      {{"--scale", "0"}, "--scale '0' is not a whole number from 1 to 8"},
      {{"--scale", "9"}, "--scale '9' is not a whole number from 1 to 8"},
      {{"--scale", "-2"}, "--scale '-2' is not a whole number from 1 to 8"},
      {{"--scale", "+2"}, "--scale '+2' is not a whole number from 1 to 8"},
      {{"--scale", "2x"}, "--scale '2x' is not a whole number from 1 to 8"},
      {{"--scale", "1.5"}, "--scale '1.5' is not a whole number from 1 to 8"},
      {{"--scale="}, "--scale '' is not a whole number from 1 to 8"},
      {{"--scale", "99999999999"}, "--scale '99999999999' is not a whole number from 1 to 8"},
      {{"--scale", "2", "--scale", "3"}, "--scale is given twice"},
      {{"--record"}, "--record needs a value"},
      {{"--play="}, "--play needs a file name"},
      {{"--trace", "--mute"}, "--trace needs a file name, not '--mute'"},
      {{"--record", "a", "--record", "b"}, "--record is given twice"},
      {{"--mute=yes"}, "--mute takes no value"},
      {{"--level"}, "--level needs a value"},
      {{"--level", "--mute"}, "--level needs a file name, not '--mute'"},
      {{"--level", "a", "--level", "b"}, "--level is given twice"},
      {{"--list-levels=all"}, "--list-levels takes no value"},
      {{"--help", "--bogus"}, "unknown option '--bogus'"},
      {{"--settings"}, "--settings needs a value"},
      {{"--settings", "--list-keys"}, "--settings needs a file name, not '--list-keys'"},
      {{"--settings", "a", "--settings=b"}, "--settings is given twice"},
      {{"--reset-settings=1"}, "--reset-settings takes no value"},
      {{"--reset-bests=all"}, "--reset-bests takes no value"},
      {{"--yes"}, "--yes goes only with --reset-bests"},
      {{"--reset-settings", "--yes"}, "--yes goes only with --reset-bests"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    try {
      // Only the exception matters, so the result is dropped. The failure after it is reached when
      // nothing is thrown, and it lets the remaining cases run.
      ParseGameOptions(c.args);
      ADD_FAILURE() << "accepted";
    } catch (const EUsageError& error) {
      // Position 0 means that the message starts with the complaint; more text may follow it. A
      // message that merely contains it further in fails.
      EXPECT_EQ(std::string(error.what()).find(c.complaint), 0u)
          << "expected: " << c.complaint << "\n  actual: " << error.what();
    }
  }
}

TEST(GameCommandLine, HelpNamesEveryOptionAndEveryKey) {
  const std::string help = HelpText;
  // These are searched for as exact substrings, so rewording the help or breaking a line inside
  // one of them fails here. The list is kept by hand: a new option or key is checked only once it
  // is added.
  for (const char* item : {"--scale N",
                           "--fullscreen",
                           "--mute",
                           "--record FILE",
                           "--play FILE",
                           "--trace FILE",
                           "--level LEVEL",
                           "--list-levels",
                           "--list-keys",
                           "--settings FILE",
                           "--reset-settings",
                           "--reset-bests",
                           "--yes",
                           "P (a game controller's Start button)",
                           "M turns it off and on",
                           "Backspace",
                           "'restart' line",
                           "--help",
                           "--version",
                           "H, Left arrow, keypad 4",
                           "L, Right arrow, keypad 6",
                           "Z, Space",
                           "X, Return, keypad Enter",
                           "F11",
                           "Alt+Enter",
                           "Escape",
                           "d-pad",
                           "left stick",
                           "hat",
                           "button 1",
                           "button 2",
                           "Exit status"}) {
    EXPECT_NE(help.find(item), std::string::npos) << item;
  }
  // rfind with a start of 0 can match only at the very beginning, so this is a prefix test.
  EXPECT_EQ(help.rfind(UsageLine, 0), 0u) << "the help starts with the usage line";
}

}  // namespace
}  // namespace stickpuff::app
