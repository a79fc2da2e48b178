// The functions the page calls (Module.ccall): its level menu, settings panel,
// touch controls, "Save run" and "Open run", starting again after the game
// has ended, and what its tests read. Each answer stays valid until the next
// call of the same function.
#include <emscripten.h>

#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "app/tick_time.h"
#include "platform/web/page_levels.h"
#include "platform/web/web_application.h"
#include "platform/web/web_game.h"
#include "replay/recording_level.h"
#include "world/level_file.h"

namespace web = stickpuff::platform::web;

namespace {

// Reads the run file the page wrote to `path` in the game's file system (the
// file `name` the player chose) and hands its text to `use` on the running
// game. Returns "" when that went, else the one line saying why not.
std::string WithRunFile(const char* path, const char* name,
                        void (web::TWebGame::*use)(const std::string& text,
                                                   const std::string& name)) {
  web::TWebGame* game = web::RunningGame();
  if (game == nullptr) return "the game has ended";
  try {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(std::string(name) + ": the file could not be read");
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    (game->*use)(text, name);
  } catch (const std::exception& error) {
    return error.what();
  }
  return {};
}

}  // namespace

// The game's start, which main makes, made again once the game has ended: the
// page then goes on in place rather than loading itself again. Returns 0 when
// the game runs.
extern "C" EMSCRIPTEN_KEEPALIVE int stickpuff_start() {
  return web::StartWebApplication();
}

// The page's level menu and "Open level…".
extern "C" {

// The shipped levels' names, one a line.
EMSCRIPTEN_KEEPALIVE const char* stickpuff_level_names() {
  static std::string names;
  names = web::ShippedLevelList();
  return names.c_str();
}

// The player's best time on each level of `names` (one a line), one a line;
// an empty line for none. Empty once the game has ended.
EMSCRIPTEN_KEEPALIVE const char* stickpuff_level_best_times(const char* names) {
  static std::string times;
  const web::TWebGame* game = web::RunningGame();
  times = game != nullptr ? game->BestTimes(names) : std::string();
  return times.c_str();
}

// The name of the level being played; empty once the game has ended.
EMSCRIPTEN_KEEPALIVE const char* stickpuff_level_name() {
  const web::TWebGame* game = web::RunningGame();
  return game != nullptr ? game->Level().Name.c_str() : "";
}

// The fingerprint of the level being played (64 hex digits), as a recording
// names it and a leaderboard knows it; empty once the game has ended.
EMSCRIPTEN_KEEPALIVE const char* stickpuff_level_digest() {
  static std::string digest;
  const web::TWebGame* game = web::RunningGame();
  digest = game != nullptr ? stickpuff::replay::LevelTagOf(game->Level()).Digest : std::string();
  return digest.c_str();
}

// `ticks` as the game's timer shows a time ("0:04.32"), for the page's board.
EMSCRIPTEN_KEEPALIVE const char* stickpuff_format_ticks(double ticks) {
  static std::string text;
  text = stickpuff::app::FormatTicks(static_cast<int64_t>(ticks));
  return text.c_str();
}

// Empties the folder for opened maps, with the game's tileset in it, and names it.
EMSCRIPTEN_KEEPALIVE const char* stickpuff_fresh_opened_folder() {
  static std::string folder;
  try {
    folder = web::FreshOpenedFolder().string();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "stickpuff: %s\n", error.what());
    folder.clear();
  }
  return folder.c_str();
}

// Plays a shipped level by name, or a map file, as --level does (`opened`
// false), or a file the page wrote into the opened folder (`opened` true).
// Returns "" when it plays, else the one line saying why not; the game then
// goes on with the level it had.
EMSCRIPTEN_KEEPALIVE const char* stickpuff_play_level(const char* choice, int opened) {
  static std::string refusal;
  refusal.clear();
  web::TWebGame* game = web::RunningGame();
  if (game == nullptr) {
    refusal = "the game has ended";
    return refusal.c_str();
  }
  try {
    game->Play(opened != 0 ? web::LoadOpenedLevel(choice) : web::LoadChosenLevel(choice),
               opened == 0);
  } catch (const stickpuff::world::ELevelError& error) {
    refusal = error.what();
  } catch (const std::exception& error) {
    refusal = std::string(choice) + ": " + error.what();
  }
  return refusal.c_str();
}
}

// The page's settings panel and its local storage: one setting at a time, by
// the settings file's section, name and value (see README, Settings).
extern "C" {

// Takes a setting; returns "" when taken, else what is wrong with it, and the
// default stands for it.
EMSCRIPTEN_KEEPALIVE const char* stickpuff_setting(const char* section, const char* name,
                                                   const char* value) {
  static std::string answer;
  web::TWebGame* game = web::RunningGame();
  answer = game != nullptr ? game->Set(section, name, value) : "the game has ended";
  return answer.c_str();
}

// The setting's value in force, or its default (`which_default` nonzero); ""
// for a setting there is not.
EMSCRIPTEN_KEEPALIVE const char* stickpuff_setting_value(const char* section, const char* name,
                                                         int which_default) {
  static std::string answer;
  answer.clear();
  if (const web::TWebGame* game = web::RunningGame()) {
    answer = which_default != 0 ? game->Default(section, name) : game->Get(section, name);
  }
  return answer.c_str();
}
}

// The page's touch controls: holds (held != 0) or lets go of the control named
// "left", "right", "jump" or "fart". Returns 1 when the game took it, 0 for an
// unknown name or a game that has ended.
extern "C" EMSCRIPTEN_KEEPALIVE int stickpuff_hold_control(const char* control, int held) {
  web::TWebGame* game = web::RunningGame();
  return game != nullptr && game->HoldControl(control, held != 0) ? 1 : 0;
}

// For the page's tests: the ticks run so far (frozen once the game has ended),
// the state after the latest one (empty once the game has ended) and how
// frames are drawn.
extern "C" {

EMSCRIPTEN_KEEPALIVE double stickpuff_ticks() {
  const web::TWebGame* game = web::RunningGame();
  return static_cast<double>(game != nullptr ? game->Ticks() : web::EndedGame().Ticks);
}

EMSCRIPTEN_KEEPALIVE const char* stickpuff_trace_line() {
  web::TWebGame* game = web::RunningGame();
  return game != nullptr ? game->TraceLine().c_str() : "";
}

// 1 when every frame is drawn whole (the page's ?full_redraw=1), else 0.
EMSCRIPTEN_KEEPALIVE int stickpuff_full_redraw() {
  const web::TWebGame* game = web::RunningGame();
  return game != nullptr && game->FullRedraw() ? 1 : 0;
}
}

// The page's "Save run" and "Open run": runs in the format of --record, which
// the desktop game and the replay tool play.
extern "C" {

// The run so far (since the level last started), complete up to the latest
// tick; after the game has ended, its last run.
EMSCRIPTEN_KEEPALIVE const char* stickpuff_run_text() {
  static std::string text;
  web::TWebGame* game = web::RunningGame();
  text = game != nullptr ? game->Run().RecordingText() : web::EndedGame().Run;
  return text.c_str();
}

// Plays the recording the page wrote to `path` in the game's file system (the
// file the player opened, `name`) from the start of its level, then hands the
// game to the player. Returns "" when it plays, else the one line saying why
// not; the game then goes on as it was.
EMSCRIPTEN_KEEPALIVE const char* stickpuff_open_run(const char* path, const char* name) {
  static std::string refusal;
  refusal = WithRunFile(path, name, &web::TWebGame::PlayRecording);
  return refusal.c_str();
}

// The latest try the player ran to the finish, as a run file of its own
// from the level's start, and its finish tick: what the page submits to a
// leaderboard. "" and 0 before the first such try.
EMSCRIPTEN_KEEPALIVE const char* stickpuff_finished_try() {
  const web::TWebGame* game = web::RunningGame();
  return game != nullptr ? game->FinishedTry().c_str() : "";
}

EMSCRIPTEN_KEEPALIVE double stickpuff_finished_try_ticks() {
  const web::TWebGame* game = web::RunningGame();
  return game != nullptr ? static_cast<double>(game->FinishedTryTicks()) : 0;
}

// Races the recording the page wrote to `path` (an entry of a leaderboard,
// `name`) as a ghost on the level played, which starts again. Returns "" when
// it is raced, else the one line saying why not; the game then goes on as it was.
EMSCRIPTEN_KEEPALIVE const char* stickpuff_race_run(const char* path, const char* name) {
  static std::string refusal;
  refusal = WithRunFile(path, name, &web::TWebGame::RaceRun);
  return refusal.c_str();
}

// 1 while a ghost is raced on the level played, else 0.
EMSCRIPTEN_KEEPALIVE int stickpuff_racing() {
  const web::TWebGame* game = web::RunningGame();
  return game != nullptr && game->Racing() ? 1 : 0;
}

// What a check of the run opened last found, in one line.
EMSCRIPTEN_KEEPALIVE const char* stickpuff_opened_run_verdict() {
  const web::TWebGame* game = web::RunningGame();
  return game != nullptr ? game->OpenedVerdict().c_str() : "";
}

// 1 while an opened run drives the game, else 0.
EMSCRIPTEN_KEEPALIVE int stickpuff_run_playing() {
  web::TWebGame* game = web::RunningGame();
  return game != nullptr && game->Run().Playing() ? 1 : 0;
}

// 1 when the level played is one that comes with the game, 0 for a map the
// player opened.
EMSCRIPTEN_KEEPALIVE int stickpuff_level_is_shipped() {
  const web::TWebGame* game = web::RunningGame();
  return game != nullptr && game->LevelIsShipped() ? 1 : 0;
}

// Keeps (1) or stops keeping (0) the trace of every tick of the run, as
// --trace writes it, numbered from the run's first tick: what a run saved
// here must replay to. The page keeps it when its address asks (?trace).
EMSCRIPTEN_KEEPALIVE void stickpuff_keep_run_trace(int keep) {
  if (web::TWebGame* game = web::RunningGame()) game->Run().KeepTrace(keep != 0);
}

// The trace kept for the run so far (after the game has ended, its last run).
EMSCRIPTEN_KEEPALIVE const char* stickpuff_run_trace() {
  static std::string trace;
  web::TWebGame* game = web::RunningGame();
  trace = game != nullptr ? game->Run().TraceText() : web::EndedGame().Trace;
  return trace.c_str();
}
}
