// stickpuff-settings-read FILE...: reads each settings file as the game does
// and prints, for each, what it read: the whole file the game would write for
// those settings, then every problem noted, with its line.
//   == <FILE>
//   <the settings text>
//   problem: line <N>: <what>
// The Windows build links inih built from a newer Debian source than the
// Linux build's; the Windows tests run this natively and under Wine on every
// settings file of the fuzzer's corpus and require the same output, so both
// read a player's file alike.

// The key names come from SDL's header, which on Windows would rename main for
// a program that starts SDL; this one starts none of it.
#define SDL_MAIN_HANDLED

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/sdl_input_names.h"
#include "platform/standard_streams.h"
#include "settings/settings_text.h"

int main(int argc, char** argv) {
  using namespace stickpuff::settings;
  stickpuff::platform::UseBinaryStandardStreams();
  if (argc < 2) {
    std::fprintf(stderr, "usage: stickpuff-settings-read FILE...\n");
    return 2;
  }
  const stickpuff::platform::TSDLInputNames names;
  for (int i = 1; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "stickpuff-settings-read: cannot open %s\n", argv[i]);
      return 1;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const TReadSettings read = ReadSettingsText(text, names);
    std::string out = "== " + std::string(argv[i]) + "\n" + SettingsText(read.Settings, names);
    for (const TSettingsProblem& problem : read.Problems) {
      out += "problem: line " + std::to_string(problem.Line) + ": " + problem.What + "\n";
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
