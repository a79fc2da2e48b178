// The replay tool: its script reader, its trace against figures the game must
// produce, its PNG frames, and the program as a user runs it.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/version.h"
#include "engine/rounding.h"
#include "platform/ttf_font.h"
#include "png_frames.h"
#include "replay/replay_game.h"
#include "replay/replay_script.h"
#include "replay/trace_line.h"
#include "replay_cli.h"
#include "support/run_program.h"

namespace stickpuff::replay {
namespace {

namespace fs = std::filesystem;

// Result of one in-process run: what ReplayMain returned, plus everything it wrote to its two
// output streams, so a test can check status, trace and complaint separately.
struct TRun {
  int Status;
  std::string Out;
  std::string Err;
};

// Drives ReplayMain through string streams instead of a child process, so these tests touch
// neither the console nor the disk unless the arguments ask for it. The default arguments request
// the trace; tests of the command line pass their own list.
TRun Replay(const std::string& script, const std::vector<std::string>& args = {"--trace"}) {
  std::istringstream in(script);
  std::ostringstream out;
  std::ostringstream err;
  const int status = ReplayMain(args, in, out, err);
  return {status, out.str(), err.str()};
}

// One trace line split into its named fields and its clouds.
struct TTraceLine {
  std::string Text;
  std::map<std::string, std::string> Fields;
  std::vector<std::string> Clouds;

  // A missing field throws with the whole line in the message, so a renamed or dropped trace field
  // fails the test loudly instead of reading as an empty string.
  const std::string& operator[](const std::string& key) const {
    const auto it = Fields.find(key);
    if (it == Fields.end()) throw std::out_of_range("no field " + key + " in: " + Text);
    return it->second;
  }
  // Conversion goes through operator[], so a missing field throws here too. std::stod ignores
  // trailing text, which makes the exact string comparisons elsewhere the stricter checks.
  double Number(const std::string& key) const { return std::stod((*this)[key]); }
  int Integer(const std::string& key) const { return std::stoi((*this)[key]); }
};

// Turns the trace text back into one entry per line, in frame order, so frame n is at index n - 1.
// The original text is kept for failure messages.
std::vector<TTraceLine> ParseTrace(const std::string& trace) {
  std::vector<TTraceLine> lines;
  std::istringstream in(trace);
  std::string text;
  while (std::getline(in, text)) {
    TTraceLine line;
    line.Text = text;
    std::istringstream words(text);
    std::string word;
    while (words >> word) {
      // The first '=' decides what a word is: with one it is a field, as in X=100, and without one
      // it is a cloud. A key that appears twice on a line would keep its last value.
      const size_t equals = word.find('=');
      if (equals == std::string::npos) {
        line.Clouds.push_back(word);
      } else {
        line.Fields[word.substr(0, equals)] = word.substr(equals + 1);
      }
    }
    lines.push_back(line);
  }
  return lines;
}

// Splits the comma-separated numbers of one cloud. The tests read index 0 as its horizontal
// position, 1 as its vertical position and 3 as a count that drops by one per frame.
std::vector<double> CloudValues(const std::string& cloud) {
  std::vector<double> values;
  std::istringstream in(cloud);
  std::string part;
  while (std::getline(in, part, ',')) values.push_back(std::stod(part));
  return values;
}

// ---- the script -------------------------------------------------------------

TEST(ReplayScript, ReadsEntriesCommentsAndBlankLines) {
  // The input mixes a tab, leading spaces, a carriage return before the newline and a comment
  // glued to the inputs, none of which may change what is read. Three of the seven lines are blank
  // or comment only, which leaves four entries.
  std::istringstream in(
      "# warm-up\n"
      "\n"
      "3 -\n"
      "  12\tFJRL   # everything at once\r\n"
      "1 LL\n"
      "   # only a comment\n"
      "7 R#no space before the comment\n");
  const std::vector<TScriptEntry> script = ReadScript(in);
  ASSERT_EQ(script.size(), 4u);
  EXPECT_EQ(script[0].Frames, 3u);
  EXPECT_EQ(script[0].Inputs, TInputs{});
  EXPECT_EQ(script[1].Frames, 12u);
  // The flags stand in the order left, right, jump, fart, whatever the order of the letters in the
  // script, here FJRL.
  EXPECT_EQ(script[1].Inputs, (TInputs{true, true, true, true}));
  // A repeated letter is accepted and means the same as a single one.
  EXPECT_EQ(script[2].Inputs, (TInputs{true, false, false, false}));
  EXPECT_EQ(script[3].Frames, 7u);
  EXPECT_EQ(script[3].Inputs, (TInputs{false, true, false, false}));
  // 3 + 12 + 1 + 7 frames.
  EXPECT_EQ(TotalFrames(script), 23u);
}

TEST(ReplayScript, BadLineStopsTheRunWithItsNumber) {
  struct TCase {
    std::string BadLine;
    std::string Complaint;
  };
  const TCase cases[] = {
      {"0 -", "at least 1"},
      {"-3 L", "not a positive whole number"},
      {"+3 L", "not a positive whole number"},
      {"2.5 R", "not a positive whole number"},
      {"abc -", "not a positive whole number"},
      {"99999999999999999999999 -", "too large"},
      {"5", "missing inputs"},
      {"5 # held nothing", "missing inputs"},
      {"5 l", "'l'"},
      {"5 LRX", "'X'"},
      {"5 L R", "unexpected 'R'"},
      {"5 -L", "'-'"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.BadLine);
    // The bad line comes third, behind a comment and a valid entry, so the reported number has to
    // count comment lines as well. The valid entries around it would produce output if the script
    // were run as it is read.
    const TRun run = Replay("# fine so far\n10 R\n" + c.BadLine + "\n4 -\n");
    EXPECT_EQ(run.Status, ExitBadInput);
    EXPECT_EQ(run.Out, "") << "no frame may run before the script is known to be good";
    EXPECT_NE(run.Err.find("line 3: "), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find(c.Complaint), std::string::npos) << run.Err;
  }
}

// The cases cover an unknown option, an option without its value, options that need each other,
// two that exclude each other and malformed numbers. The script itself is valid, so the refusal
// can only come from the arguments.
TEST(ReplayOptions, BadCommandLinesAreRefused) {
  const std::vector<std::vector<std::string>> cases = {
      {"--bogus"},
      {"--png"},
      {"--png", "out"},
      {"--at", "3"},
      {"--every", "2"},
      {"--png", "out", "--at", "3", "--every", "2"},
      {"--png", "out", "--every", "0"},
      {"--png", "out", "--at", "3,,4"},
      {"--png", "out", "--at", "x"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const TRun run = Replay("1 -\n", args);
    EXPECT_EQ(run.Status, ExitBadInput);
    EXPECT_EQ(run.Out, "");
    EXPECT_NE(run.Err.find("--help"), std::string::npos) << run.Err;
  }
  const TReplayOptions options = ParseOptions({"--png", "d", "--at", "40,1,40,7"});
  // Repeated frame numbers collapse and the order given does not matter, because the frames are
  // kept in a set.
  EXPECT_EQ(options.PngAt, (std::set<uint64_t>{1, 7, 40}));
}

// ---- numbers in the trace ----------------------------------------------------

TEST(ReplayTrace, NumbersAreShortestAndReadBack) {
  struct TCase {
    double Value;
    const char* Text;
  };
  // The values cover whole numbers, fractions, negatives, the double just above 8.0 and a sum that
  // is not quite 0.3. They show that a trace keeps enough digits to tell neighbouring doubles
  // apart.
  const TCase cases[] = {
      {100.0, "100"},
      {272.25, "272.25"},
      {-8.68, "-8.68"},
      {std::nextafter(8.0, 9.0), "8.000000000000002"},
      {0.1 + 0.2, "0.30000000000000004"},
      {0.0, "0"},
      {-3.0, "-3"},
      {1e22, "10000000000000000000000"},  // whole: no exponent
      {6.4e7, "64000000"},
      {1e-7, "1e-07"},
  };
  for (const TCase& c : cases) {
    std::string text;
    AppendNumber(text, c.Value);
    EXPECT_EQ(text, c.Text);
    // Exact equality is intended: reading the text back must give the very same double, or traces
    // could not be compared for tiny drifts.
    EXPECT_EQ(std::stod(text), c.Value) << text;
  }
}

// ---- the trace against the game ------------------------------------------------

TEST(ReplayTrace, FallFromTheStartLandsInFrame38) {
  const TRun run = Replay("40 -\n");
  ASSERT_EQ(run.Status, ExitOk) << run.Err;
  const std::vector<TTraceLine> trace = ParseTrace(run.Out);
  // A fatal check, because the indexing below relies on there being one line for each of the 40
  // frames.
  ASSERT_EQ(trace.size(), 40u);
  // After one move: nothing below, so a fall from VelocityY 0 with one addition of
  // gravity; the walk animation has advanced 3 × 0.024 at extended precision.
  EXPECT_EQ(trace[0].Text,
            "frame=1 X=100 Y=100.32 VY=0.32 air=1 face=1 ff=0 fp=0.07200000000000001 fart=0 col=0 "
            "px=0 shift=2 snd=- clouds=0");
  for (int frame = 1; frame <= 40; ++frame) {
    const TTraceLine& line = trace[static_cast<size_t>(frame - 1)];
    SCOPED_TRACE(line.Text);
    EXPECT_EQ(line.Integer("frame"), frame);
    // Frames 1 to 37 are airborne; from frame 38 on the player is on the ground.
    EXPECT_EQ(line.Integer("air"), frame < 38 ? 1 : 0);
    EXPECT_EQ(line["X"], "100");
    EXPECT_EQ(line["snd"], "-");
    EXPECT_EQ(line["clouds"], "0");
  }
  // The 25th addition of gravity passes 8.0 and is replaced by 5.0.
  EXPECT_LT(trace[23].Number("VY"), 8.0);
  EXPECT_EQ(trace[24]["VY"], "5");
  EXPECT_EQ(engine::Round(trace[37].Number("Y")), 272);
  EXPECT_EQ(trace[38]["Y"], trace[37]["Y"]) << "a landed player stays put";
}

// The script first lets the player land in frame 38, so move n of the jump is frame 38 + n. J is
// held for all 60 moves, frames 39 to 98, and then released for two.
TEST(ReplayTrace, HeldJumpRestartsOnceAndLandsInItsSixtiethMove) {
  const TRun run = Replay("38 -\n60 J\n2 -\n");
  ASSERT_EQ(run.Status, ExitOk) << run.Err;
  const std::vector<TTraceLine> trace = ParseTrace(run.Out);
  ASSERT_EQ(trace.size(), 100u);
  // Converts a frame number, which starts at 1, to an index. Using at() makes a wrong frame number
  // throw instead of reading outside the trace.
  const auto at = [&](int frame) -> const TTraceLine& {
    return trace.at(static_cast<size_t>(frame - 1));
  };
  const double ground = at(38).Number("Y");

  // Move 1 (frame 39) rises 8.68 and lands at once; move 2 starts the jump again.
  EXPECT_EQ(at(39)["snd"], "jump");
  EXPECT_EQ(at(39)["air"], "0");
  EXPECT_NEAR(at(39).Number("Y"), ground - 8.68, 1e-9);
  EXPECT_EQ(at(40)["snd"], "jump");
  EXPECT_EQ(at(40)["VY"], "-8.68");
  for (int frame = 40; frame <= 97; ++frame) {
    SCOPED_TRACE(at(frame).Text);
    EXPECT_EQ(at(frame)["air"], "1");
    // Frame 40 has its own jump sound, checked above. After it the held key must stay silent for
    // the rest of the flight.
    if (frame > 40) {
      EXPECT_EQ(at(frame)["snd"], "-");
    }
  }
  // The highest point, 130.76 above the ground, after move 29 (frame 67).
  EXPECT_NEAR(at(67).Number("VY"), -0.04, 1e-9);
  EXPECT_NEAR(at(67).Number("Y"), ground - 130.76, 1e-9);
  EXPECT_GT(at(68).Number("VY"), 0.0);
  EXPECT_EQ(at(98)["air"], "0") << at(98).Text;
  // Compared after rounding, since the landing height need not match the first one to the last
  // digit.
  EXPECT_EQ(engine::Round(at(98).Number("Y")), engine::Round(ground));
  // The key is up from frame 99 on, so landing must not start another jump.
  EXPECT_EQ(at(99)["snd"], "-");
}

TEST(ReplayTrace, WalkingPastTheRightMarginScrollsTheView) {
  // Jumping while walking right clears the steps of the level on the way.
  const TRun run = Replay("38 -\n200 RJ\n");
  ASSERT_EQ(run.Status, ExitOk) << run.Err;
  const std::vector<TTraceLine> trace = ParseTrace(run.Out);
  size_t first = 0;
  // Searches for the first scrolled frame instead of fixing its number, checking on the way that
  // column and pixel offset stay at zero until then.
  while (first < trace.size() && trace[first]["shift"] == "2") {
    EXPECT_EQ(trace[first]["col"], "0");
    EXPECT_EQ(trace[first]["px"], "0");
    ++first;
  }
  // The checks below read up to index first + 11, so the trace must reach that far.
  ASSERT_LT(first + 11, trace.size()) << "the view never scrolled";
  // The first scroll wraps at once: pushed back to 538, then on to 541 with column 1.
  EXPECT_EQ(trace[first - 1]["X"], "538");
  for (size_t i = 0; i <= 10; ++i) {
    const TTraceLine& line = trace[first + i];
    SCOPED_TRACE(line.Text);
    EXPECT_EQ(line["shift"], "1");
    EXPECT_EQ(line["X"], "541");
    EXPECT_EQ(line["col"], "1");
    // The offset drops by 3 per frame: 32, 29, and so on down to 2 at i = 10. The next step would
    // give -1, so the following frame goes to column 2 and starts at 32 again.
    EXPECT_EQ(line.Integer("px"), 32 - 3 * static_cast<int>(i));
    EXPECT_EQ(line["face"], "1");
  }
  EXPECT_EQ(trace[first + 11]["col"], "2");
  EXPECT_EQ(trace[first + 11]["px"], "32");
  // X was constant within a column and moves on by 3 at the wrap, from 541 to 544, just as it went
  // from 538 to 541 at the first one.
  EXPECT_EQ(trace[first + 11]["X"], "544");
}

TEST(ReplayTrace, FartReleasesItsCloudFortyMovesAfterTheTrigger) {
  // The total is 38 + 1 + 391 = 430 frames, so the trace ends exactly with the frame in which the
  // cloud is killed.
  const TRun run = Replay("38 -\n1 F\n391 -\n");
  ASSERT_EQ(run.Status, ExitOk) << run.Err;
  const std::vector<TTraceLine> trace = ParseTrace(run.Out);
  ASSERT_EQ(trace.size(), 430u);
  const auto at = [&](int frame) -> const TTraceLine& {
    return trace.at(static_cast<size_t>(frame - 1));
  };
  EXPECT_EQ(at(39)["fart"], "1");
  EXPECT_EQ(at(39)["ff"], "24");
  EXPECT_EQ(at(39)["fp"], "0");
  // Frame 78 is the last one before the release: the fart still runs and no cloud exists yet.
  EXPECT_EQ(at(78)["fart"], "1");
  EXPECT_EQ(at(78)["clouds"], "0");

  const TTraceLine& release = at(79);
  EXPECT_EQ(release["fart"], "0");
  EXPECT_EQ(release["fp"], "3");
  EXPECT_EQ(release["snd"], "fart1");
  ASSERT_EQ(release["clouds"], "1");
  ASSERT_EQ(release.Clouds.size(), 1u);
  const std::vector<double> cloud = CloudValues(release.Clouds[0]);
  ASSERT_EQ(cloud.size(), 4u);
  // The player has not moved from X = 100, which gives 100 + 16 = 116.
  EXPECT_EQ(cloud[0], 116.0);  // facing right: X + 16
  EXPECT_NEAR(cloud[1], release.Number("Y") + 20.0, 1e-9);
  EXPECT_EQ(cloud[2], 1.0);
  EXPECT_EQ(cloud[3], 350.0);

  // Moved first in the next frame; killed in its 351st move, listed until swept.
  EXPECT_EQ(CloudValues(at(80).Clouds.at(0))[0], 117.0);
  EXPECT_EQ(CloudValues(at(80).Clouds.at(0))[3], 349.0);
  ASSERT_EQ(at(79 + 351).Clouds.size(), 1u) << at(430).Text;
  // The value is 350 in frame 79 and falls by one per frame, so frame 79 + n shows 350 - n. At n =
  // 351 that is -1; the cloud outlives the frame that shows 0.
  EXPECT_EQ(CloudValues(at(79 + 351).Clouds[0])[3], -1.0);
}

TEST(ReplayTrace, KilledCloudIsGoneTheFrameAfterAndFartSoundsFollowTheSeed) {
  // Ten farts held down: one every 41 moves, the first released in frame 79.
  const TRun run = Replay("38 -\n410 F\n2 -\n");
  ASSERT_EQ(run.Status, ExitOk) << run.Err;
  const std::vector<TTraceLine> trace = ParseTrace(run.Out);
  std::vector<std::string> sounds;
  std::vector<int> release_frames;
  for (const TTraceLine& line : trace) {
    // No jump is held in this script, so each sound collected here should belong to a fart, and
    // the sound list and the frame list grow together.
    if (line["snd"] != "-") {
      sounds.push_back(line["snd"]);
      release_frames.push_back(line.Integer("frame"));
    }
    EXPECT_EQ(static_cast<size_t>(line.Integer("clouds")), line.Clouds.size()) << line.Text;
  }
  // The exact sequence is pinned, so a changed seed, or an extra or missing random draw before a
  // sound is picked, shows up here.
  EXPECT_EQ(sounds, (std::vector<std::string>{"fart1", "fart1", "fart3", "fart1", "fart1", "fart3",
                                              "fart1", "fart1", "fart2", "fart2"}));
  ASSERT_EQ(release_frames.size(), 10u);
  for (size_t i = 0; i < release_frames.size(); ++i) {
    EXPECT_EQ(release_frames[i], 79 + 41 * static_cast<int>(i));
  }
  // The first cloud, made in frame 79, is marked in frame 430 and still listed
  // there; in 431 the oldest listed is the second cloud, made in frame 120.
  const auto oldest_life = [&](int frame) {
    return CloudValues(trace.at(static_cast<size_t>(frame - 1)).Clouds.at(0))[3];
  };
  EXPECT_EQ(oldest_life(430), -1.0);
  // The second cloud is 311 frames old by then, so it shows 350 - 311 = 39. A first cloud still
  // listed would show a negative value instead.
  EXPECT_EQ(oldest_life(431), 350.0 - (431 - 120));
}

// ---- frames as PNG ------------------------------------------------------------

fs::path FreshPath(const std::string& name) {
  const fs::path dir = fs::temp_directory_path() /
                       ("stickpuff-replay-test-" + std::to_string(test::ProcessId()) + "-" + name);
  fs::remove_all(dir);
  return dir;
}

// Binary mode keeps newline translation from hiding differences. A file that cannot be opened
// gives an empty string, so callers comparing two files must also rule out empty ones.
std::string FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ReplayPng, WritesExactlyThePresentedPixels) {
  platform::TTTFFontRasterizer font;
  TReplayGame game(font);
  // The held inputs stay in force for all the frames that follow, so one call is enough.
  game.Hold({false, true, false, true});
  for (int i = 0; i < 90; ++i) game.Frame();  // walking right, then a fart with its cloud
  const engine::TSurface* shown = game.PresentedFrame();
  ASSERT_NE(shown, nullptr);
  // Compared by address: the presented frame has to be the form's own surface, not a copy.
  EXPECT_EQ(shown, &game.Form().DXDraw1.Surface());

  const fs::path dir = FreshPath("pixels");
  fs::create_directories(dir);
  const fs::path file = dir / FrameFileName(90);
  EXPECT_EQ(file.filename(), "frame-000090.png");
  // IMG_Init returns the formats that are ready, so the PNG bit is masked out and tested.
  ASSERT_EQ(IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG, IMG_INIT_PNG);
  WritePng(*shown, file);
  // Compressed: a minute of frames must not fill a disk (stored raw, a frame
  // is its 632 × 453 × 3 bytes and a little more).
  const auto raw_bytes = static_cast<uintmax_t>(shown->Width()) * shown->Height() * 3;
  // The bound is 858,888 / 4 = 214,722 bytes, far below what an uncompressed image would need.
  EXPECT_LT(fs::file_size(file), raw_bytes / 4);
  SDL_Surface* loaded = IMG_Load(file.string().c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  // The decoder may return another pixel layout, so the image is converted to 32-bit pixels before
  // comparing. The conversion makes a new surface, which is why the loaded one can be freed at
  // once.
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(rgb, nullptr);
  ASSERT_EQ(rgb->w, shown->Width());
  ASSERT_EQ(rgb->h, shown->Height());
  int differing = 0;
  for (int y = 0; y < rgb->h; ++y) {
    // Rows are found through the pitch in bytes, because SDL may pad a row beyond its visible
    // width.
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(rgb->pixels) +
                                                        static_cast<size_t>(y) * rgb->pitch);
    for (int x = 0; x < rgb->w; ++x) {
      // The top byte of this format carries no colour, so it is masked off. Differences are
      // counted rather than reported one by one, which keeps a broken image from printing hundreds
      // of thousands of failures.
      if ((row[x] & 0xFFFFFFu) != shown->At(x, y)) ++differing;
    }
  }
  SDL_FreeSurface(rgb);
  IMG_Quit();
  EXPECT_EQ(differing, 0);
  fs::remove_all(dir);
}

// ---- the program as a user runs it --------------------------------------------

struct TProcessRun {
  int Status;
  std::string Out;
  std::string Err;
};

// Runs the built stickpuff-replay with `script` on its standard input.
TProcessRun RunTool(const std::string& script, const std::vector<std::string>& args,
                    const fs::path& work) {
  fs::create_directories(work);
  const fs::path in = work / "script.txt";
  const fs::path out = work / "stdout.txt";
  const fs::path err = work / "stderr.txt";
  // The temporary stream is closed at the end of this statement, so the script is completely on
  // disk before the program opens it.
  std::ofstream(in, std::ios::binary) << script;
  const int status = test::RunProgram(STICKPUFF_REPLAY_EXE, args, in, out, err);
  return {status, FileBytes(out), FileBytes(err)};
}

TEST(ReplayProgram, BadLineGivesStatusTwoAndItsNumber) {
  const fs::path work = FreshPath("bad-line");
  const TProcessRun run = RunTool("5 R\n\n2 Q\n", {"--trace"}, work);
  EXPECT_EQ(run.Status, 2);
  EXPECT_EQ(run.Out, "");
  EXPECT_NE(run.Err.find("line 3"), std::string::npos) << run.Err;
  fs::remove_all(work);
}

TEST(ReplayProgram, HelpNamesEveryOption) {
  const fs::path work = FreshPath("help");
  const TProcessRun run = RunTool("", {"--help"}, work);
  EXPECT_EQ(run.Status, 0);
  for (const char* option :
       {"--trace", "--png", "--at", "--every", "--stats", "--version", "L R J F"}) {
    EXPECT_NE(run.Out.find(option), std::string::npos) << option;
  }
  const TProcessRun version = RunTool("", {"--version"}, work);
  EXPECT_EQ(version.Status, 0);
  // The whole output is compared, so nothing but the name, the version and one newline may be
  // printed.
  EXPECT_EQ(version.Out, std::string("stickpuff-replay ") + app::kVersion + "\n");
  EXPECT_EQ(version.Err, "");
  fs::remove_all(work);
}

TEST(ReplayProgram, TwoRunsGiveTheSameTraceAndTheSamePngBytes) {
  const std::string script = "20 R\n45 RF\n30 LJ\n60 F\n";
  const fs::path work = FreshPath("twice");
  std::vector<TProcessRun> runs;
  for (const char* name : {"a", "b"}) {
    const fs::path pngs = work / name;
    // Both runs share one directory for script and output files. That works because RunTool has
    // read the output into memory before the next run overwrites it, while each run gets its own
    // PNG directory.
    runs.push_back(
        RunTool(script, {"--trace", "--png", pngs.string(), "--every", "50"}, work / "run"));
    ASSERT_EQ(runs.back().Status, 0) << runs.back().Err;
  }
  // The two runs differ in their PNG directory, so the trace must not mention where the pictures
  // go.
  EXPECT_EQ(runs[0].Out, runs[1].Out);
  // 20 + 45 + 30 + 60 frames, so a picture every 50 frames gives 50, 100 and 150.
  EXPECT_EQ(ParseTrace(runs[0].Out).size(), 155u);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(work / "a")) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no guaranteed order; the zero-padded numbers make alphabetical order
  // the same as frame order.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names,
            (std::vector<std::string>{"frame-000050.png", "frame-000100.png", "frame-000150.png"}));
  for (const std::string& name : names) {
    const std::string a = FileBytes(work / "a" / name);
    // Without this check, two files that are empty or cannot be read would pass as identical.
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, FileBytes(work / "b" / name)) << name;
  }
  fs::remove_all(work);
}

}  // namespace
}  // namespace stickpuff::replay
