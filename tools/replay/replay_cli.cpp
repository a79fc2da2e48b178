/*
 * Parses the replay tool's command line and runs what it asks for. ReplayMain answers the help,
 * version and level list itself, and hands the rest to RunVerify or RunReplay. RunReplay loads and
 * checks all its input before the first frame, then lets ReplayHeadless play the script while
 * callbacks write the trace and pictures and gather figures for the statistics. Results go to
 * `out`, messages and statistics to `err`, and failures become exit statuses.
 */
#include "replay_cli.h"

#include <charconv>
#include <chrono>
#include <exception>
#include <istream>
#include <optional>
#include <ostream>
#include <string_view>

#include "app/full_redraw.h"
#include "app/level_choice.h"
#include "app/level_order.h"
#include "app/version.h"
#include "engine/sprite.h"
#include "peak_memory.h"
#include "platform/file_gate.h"
#include "platform/level_folders.h"
#include "platform/ttf_font.h"
#include "png_frames.h"
#include "replay/ghost_run.h"
#include "replay/headless_replay.h"
#include "replay/recording_level.h"
#include "replay/recording_reader.h"
#include "replay/replay_game.h"
#include "replay/replay_script.h"
#include "replay/trace_line.h"
#include "verify_cli.h"
#include "world/level_file.h"

namespace stickpuff::replay {

// Kept in step by hand with ParseOptions and the exit statuses: an option added or changed there
// has to be changed here too.
const char* const HelpText =
    "usage: stickpuff-replay [--level LEVEL] [--trace] [--png DIR (--at LIST | --every K)]\n"
    "                        [--ghost RUN] [--stats] < script\n"
    "       stickpuff-replay --verify RUN [--level LEVEL] [--json]\n"
    "       stickpuff-replay --list-levels | --help | --version\n"
    "Plays the game headless, one tick per frame on a clock that advances 16 ms a tick.\n"
    "The script on standard input has one entry a line, '<frames> <inputs>': frames a\n"
    "positive whole number, inputs '-' (nothing held) or letters from L R J F (left, right,\n"
    "jump, fart) in any order; or 'restart' alone, which starts the level again before the\n"
    "next frame, as Backspace does. '#' starts a comment; blank lines are skipped. A line\n"
    "that cannot be read is reported with its number and nothing runs (exit status 2).\n"
    "A recording made by 'stickpuff --record FILE' is such a script: with --trace it\n"
    "prints, line for line, what 'stickpuff --trace' wrote while it was recorded. Its\n"
    "comment '# level sha256:<fingerprint> <name>' names the level it was made on (a\n"
    "recording without one, the built-in level); played on another level it is refused.\n"
    "  --level LEVEL  play on a Tiled map (.tmx or .tmj file) or a level that comes with\n"
    "               the game, by name; without it, the built-in level\n"
    "  --verify RUN play the run in the file RUN again, without drawing, and print its\n"
    "               level, the game's version, its finish tick and time (or that it does\n"
    "               not finish), its restarts and the tick its finishing try started after.\n"
    "               A run whose level line or finish line ('# finish <ticks>') disagrees\n"
    "               with its replay is refused, naming both. Exit status: 0 it finishes,\n"
    "               3 it does not finish, 4 refused (not a run, unknown level, edited,\n"
    "               too long), 2 the file or the level cannot be read\n"
    "  --json       with --verify: print the same as one JSON object, with \"finished\"\n"
    "               and \"finish_tick\" (the finishing try's ticks, as the timer counts)\n"
    "  --list-levels  print the names of the levels that come with the game\n"
    "  --trace      after each frame print: frame=N X= Y= VY= air= face= ff= fp= fart= col=\n"
    "               px= shift= snd=(waves started, comma-separated, or -) clouds=K, then\n"
    "               ' x,y,heading,life' for each cloud in the sprite engine's move list\n"
    "  --png DIR    write the presented frames as DIR/frame-NNNNNN.png (DIR is created)\n"
    "  --at LIST    ... for these frame numbers, comma-separated (frames count from 1)\n"
    "  --every K    ... for every K-th frame: K, 2K, 3K, ...\n"
    "  --ghost RUN  race the run in the file RUN, as 'stickpuff --ghost RUN' does: the\n"
    "               frames show its figure see-through; the trace is the same with it\n"
    "  --stats      print frames, run time, most sprites alive, peak memory and the last\n"
    "               try's time in ticks if it reached the level's finish (else -) to stderr\n"
    "  --help       print this text\n"
    "  --version    print the version\n"
    "Reads no file but standard input (or the run of --verify), the level and the run of\n"
    "--ghost, and writes none except under --png.\n"
    "Exit status: 0 done (--verify: it finishes), 1 a frame failed or a PNG could not be\n"
    "written, 2 bad input, and for --verify 3 and 4 as above.\n";

namespace {

// from_chars takes no leading space or plus sign and reports overflow, and the end check refuses
// trailing characters, so "12x", "+5" and "" all throw. `what` names the value in the message.
uint64_t ParsePositive(std::string_view text, const std::string& what) {
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value == 0) {
    throw EUsageError(what + " '" + std::string(text) + "' is not a positive whole number");
  }
  return value;
}

// A set, so repeats collapse and order does not matter: "30,10,10" gives 10 and 30. An empty
// piece, as in "3,,5" or after a trailing comma, reaches ParsePositive and is refused.
std::set<uint64_t> ParseFrameList(std::string_view list) {
  std::set<uint64_t> frames;
  while (true) {
    const size_t comma = list.find(',');
    frames.insert(ParsePositive(list.substr(0, comma), "frame number"));
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return frames;
}

}  // namespace

TReplayOptions ParseOptions(const std::vector<std::string>& args) {
  TReplayOptions options;
  bool have_at = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Moves `i` past the value so that the loop does not read it as an option. Whatever follows is
    // taken, even if it looks like an option: "--png --trace" names a directory "--trace".
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw EUsageError(arg + " needs a value");
      return args[++i];
    };
    if (arg == "--help" || arg == "-h") {
      options.Help = true;
    } else if (arg == "--version") {
      options.Version = true;
    } else if (arg == "--trace") {
      options.Trace = true;
    } else if (arg == "--stats") {
      options.Stats = true;
    } else if (arg == "--verify") {
      const std::string& run = value();
      if (run.empty()) throw EUsageError("--verify needs a run's file");
      // A second run is refused rather than silently replacing the first; --ghost and --level do
      // the same.
      if (options.Verify) throw EUsageError("--verify is given twice");
      options.Verify = run;
    } else if (arg == "--ghost") {
      const std::string& run = value();
      if (run.empty()) throw EUsageError("--ghost needs a run's file");
      if (options.Ghost) throw EUsageError("--ghost is given twice");
      options.Ghost = run;
    } else if (arg == "--json") {
      options.Json = true;
    } else if (arg == "--list-levels") {
      options.ListLevels = true;
    } else if (arg == "--level") {
      const std::string& level = value();
      if (level.empty()) throw EUsageError("--level needs a file or a level's name");
      if (options.Level) throw EUsageError("--level is given twice");
      options.Level = level;
    } else if (arg == "--png") {
      const std::string& dir = value();
      if (dir.empty()) throw EUsageError("--png needs a directory");
      options.PngDir = dir;
    } else if (arg == "--at") {
      // Given again, --at replaces the earlier list instead of adding to it.
      options.PngAt = ParseFrameList(value());
      have_at = true;
    } else if (arg == "--every") {
      // The checks below read 0 as "not given", which cannot clash with a typed value because
      // ParsePositive refuses 0.
      options.PngEvery = ParsePositive(value(), "--every");
    } else {
      throw EUsageError("unknown option '" + arg + "'");
    }
  }
  // These skip the checks on combinations, so "--help --json" still prints the help. An unknown
  // option or a bad value has already thrown in the loop.
  if (options.Help || options.Version || options.ListLevels) return options;
  if (options.Json && !options.Verify) throw EUsageError("--json needs --verify RUN");
  if (options.Verify && (options.Trace || options.Stats || options.PngDir || have_at ||
                         options.PngEvery != 0 || options.Ghost)) {
    throw EUsageError("--verify takes only --level and --json");
  }
  if ((have_at || options.PngEvery != 0) && !options.PngDir) {
    throw EUsageError("--at and --every need --png DIR");
  }
  // True when both or neither are given: one of the two must choose the frames. The check above
  // has already dealt with either one lacking --png.
  if (options.PngDir && have_at == (options.PngEvery != 0)) {
    throw EUsageError("--png needs either --at LIST or --every K");
  }
  return options;
}

namespace {

// Ends the replay from within a frame with an exit status.
struct TStopReplay {
  // Not derived from std::exception, so a handler for that type on the way out lets it through to
  // RunReplay.
  int Status;
};

}  // namespace

int RunReplay(const TReplayOptions& options, std::istream& in, std::ostream& out,
              std::ostream& err) {
  TRecording recording;
  world::TLevel level = world::BuiltInLevel();
  std::shared_ptr<const app::TGhost> ghost;
  // The order matters: the recording is checked against the level actually chosen, and the ghost
  // is read for that same level. Any failure here ends with ExitBadInput before a directory is
  // made or a frame played.
  try {
    if (options.Level)
      level = app::LoadLevel(*options.Level, platform::ShippedLevelFolders(),
                             platform::SystemFileGate());
    recording = ReadRecording(in, "the script");
    CheckRecordedLevel(recording.Header, level, "the script");
    // Played through first: one game at a time.
    if (options.Ghost) ghost = ReadGhostFile(*options.Ghost, level);
  } catch (const std::exception& error) {
    err << "stickpuff-replay: " << error.what() << '\n';
    return ExitBadInput;
  }
  const uint64_t total = recording.Ticks;

  const bool writes_png = options.PngDir.has_value();
  if (writes_png) {
    std::error_code error;
    // A directory that already exists is no error.
    std::filesystem::create_directories(*options.PngDir, error);
    if (error) {
      err << "stickpuff-replay: " << options.PngDir->string() << ": " << error.message() << '\n';
      return ExitFailed;
    }
  }

  // Started after loading, so the reported seconds leave out reading the script and the ghost but
  // include writing the trace and pictures.
  const auto started = std::chrono::steady_clock::now();
  int status = ExitOk;
  uint64_t peak_half = 0;
  size_t most_sprites = 0;
  size_t sprites_end = 0;
  platform::TTTFFontRasterizer font;
  THeadlessOptions play;
  // `play` holds a pointer to the font, and its callbacks hold references to the locals here, so
  // all of these must outlive the ReplayHeadless call.
  play.Font = &font;
  play.FullRedraw = app::FullRedrawAsked();
  play.Ghost = ghost;
  play.OnTickError = [&](uint64_t frame, const std::exception& error) {
    // As the game's own loop does: show the error and go on with the next frame.
    err << "stickpuff-replay: frame " << frame << ": " << error.what() << '\n';
    // Stays set: later frames that succeed do not clear it, and it becomes the exit status once
    // the run is over.
    status = ExitFailed;
  };
  // Kept outside the callback so that its storage can be reused from frame to frame.
  std::string line;
  play.AfterTick = [&](TReplayGame& game) {
    const uint64_t frame = game.FramesRun();
    // Overwritten each tick, so after the run it holds the last frame's count, while
    // `most_sprites` keeps the highest.
    sprites_end = game.Form().DXSpriteEngine1.Engine.MoveList().size();
    most_sprites = std::max(most_sprites, sprites_end);
    if (options.Trace) {
      line.clear();
      AppendTraceLine(line, frame, game.Form(), game.SoundsOfFrame());
      line += '\n';
      out.write(line.data(), static_cast<std::streamsize>(line.size()));
    }
    // The test for 0 guards the remainder. With --every 3, frames 3, 6 and 9 are written; with
    // --at, those in the set.
    if (writes_png && (options.PngAt.count(frame) != 0 ||
                       (options.PngEvery != 0 && frame % options.PngEvery == 0))) {
      // With no presented frame there is no picture to write; the frame is passed over without an
      // error.
      if (const engine::TSurface* shown = game.PresentedFrame()) {
        try {
          WritePng(*shown, *options.PngDir / FrameFileName(frame));
        } catch (const std::exception& error) {
          err << "stickpuff-replay: " << error.what() << '\n';
          // Unlike an error in a tick, a picture that cannot be written ends the whole run.
          throw TStopReplay{ExitFailed};
        }
      }
    }
    // Taken halfway so that --stats can show whether memory still grew in the second half. Of 9
    // ticks it is read after the 4th; a script of one tick never matches, as frames count from 1,
    // and reports 0.
    if (frame == total / 2) peak_half = PeakResidentKiB();
  };
  THeadlessRun run;
  try {
    run = ReplayHeadless(level, recording.Script, play);
  } catch (const TStopReplay& stop) {
    // Returns at once, without the statistics.
    return stop.Status;
  } catch (const std::logic_error& error) {
    err << "stickpuff-replay: " << error.what() << '\n';
    return ExitFailed;
  }
  // Pushes out the buffered trace now, so that a failed write shows in the stream's state tested
  // below.
  out.flush();
  if (options.Stats) {
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - started;
    err << "stats: frames=" << run.Ticks << " seconds=" << seconds.count()
        << " sprites_max=" << most_sprites << " sprites_end=" << sprites_end
        << " peak_rss_kib_half=" << peak_half << " peak_rss_kib_end=" << PeakResidentKiB()
        << " finish_tick=";
    // Empty when the last try did not reach the finish, printed as '-' so that the field is always
    // there.
    if (run.FinishTick) {
      err << *run.FinishTick;
    } else {
      err << '-';
    }
    err << '\n';
  }
  // Tested after the statistics, which are therefore printed even if the trace was cut short. The
  // run fails here even when every frame went well.
  if (!out) {
    err << "stickpuff-replay: cannot write the trace\n";
    return ExitFailed;
  }
  return status;
}

int ReplayMain(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
               std::ostream& err) {
  TReplayOptions options;
  // Usage errors are caught apart from the rest: they give ExitBadInput and a pointer to --help,
  // where a failure further down gives ExitFailed.
  try {
    options = ParseOptions(args);
  } catch (const EUsageError& error) {
    err << "stickpuff-replay: " << error.what() << "\n(see stickpuff-replay --help)\n";
    return ExitBadInput;
  }
  // When several of these are given, the help wins over the version, and the version over the
  // level list.
  if (options.Help) {
    out << HelpText;
    return ExitOk;
  }
  if (options.Version) {
    out << "stickpuff-replay " << app::kVersion << '\n';
    return ExitOk;
  }
  if (options.ListLevels) {
    for (const std::string& name :
         app::InPlayOrder(app::ShippedLevelNames(platform::ShippedLevelFolders()))) {
      out << name << '\n';
    }
    return ExitOk;
  }
  try {
    // Takes the run from the file named in the options, so standard input is not passed on.
    if (options.Verify) return RunVerify(options, out, err);
    return RunReplay(options, in, out, err);
  } catch (const std::exception& error) {
    err << "stickpuff-replay: " << error.what() << '\n';
    return ExitFailed;
  }
}

}  // namespace stickpuff::replay
