#include "platform/web/web_game.h"

#include <emscripten.h>

#include <cstdio>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

#include "app/full_redraw.h"
#include "app/tick_time.h"
#include "game/menu_best_times.h"
#include "platform/file_gate.h"
#include "platform/level_folders.h"
#include "platform/web/page_levels.h"
#include "replay/ghost_run.h"
#include "replay/opened_run.h"
#include "replay/trace_line.h"
#include "replay/verify_run.h"
#include "settings/player_changes.h"
#include "settings/setting_value.h"

namespace stickpuff::platform::web {
namespace {

// A best the page could not keep, or a stored one it cannot use: said in the
// browser's console, as the page's other problems are.
void ReportBestsProblem(const std::string& line) {
  std::fprintf(stderr, "stickpuff: %s\n", line.c_str());
}

}  // namespace

TWebGame::TWebGame()
    : run_(keyboard_, joystick_),
      window_("Form1", 632, 453, TSDLWindow::TSizing::Fixed),
      // The page passes ?full_redraw=1 on as the environment variable the desktop reads.
      game_({clock_, window_, font_, &audio_}, run_.Run(), world::BuiltInLevel(),
            app::FullRedrawAsked()),
      bests_(bests_folder_, [](const std::string& line) { ReportBestsProblem(line); }),
      loop_(game_.Form(), window_),
      defaults_(settings::DefaultSettings(names_)),
      chosen_(defaults_) {
  SDL_SetWindowSize(window_.Handle(), game_.Form().ClientWidth, game_.Form().ClientHeight);
  run_.Follow(game_.Form());
  // The page keeps the settings (in the browser's local storage) and hands
  // them over one by one (stickpuff_setting); a sound key's change goes
  // back to it.
  UseSettings();
  loop_.OnSoundAction = [this](settings::TGameAction action) { SoundKey(action); };
  loop_.OnGhostAction = [this] { GhostKey(); };
  game_.UseBests(bests_, [](const std::string& line) { ReportBestsProblem(line); });
  finish_heard_ = run_.Run().TryFinished.Add([this](const replay::TGameRun::TFinishedTry& done) {
    if (!done.Played) {
      finished_try_ = done.Recording;
      finished_try_ticks_ = done.Ticks;
    }
    EM_ASM(
        {
          if (Module.onTryFinished) Module.onTryFinished($0, $1 != 0);
        },
        static_cast<double>(done.Ticks), done.Played ? 1 : 0);
  });
}

std::string TWebGame::BestTimes(const std::string& names) const {
  std::vector<app::TLevelMenuEntry> entries;
  std::istringstream lines(names);
  for (std::string name; std::getline(lines, name);) entries.push_back({name, name, std::nullopt});
  game::FillBestTimes(entries, bests_, LoadChosenLevel);
  std::string times;
  for (const app::TLevelMenuEntry& entry : entries) {
    if (entry.BestTicks) times += app::FormatTicks(*entry.BestTicks);
    times += '\n';
  }
  return times;
}

void TWebGame::Show() {
  app::TForm1& form = game_.Form();
  loop_.Guarded([&] { form.Show([&] { window_.Show(); }); });
}

void TWebGame::Frame() {
  TakeMessages();
  if (Ended()) return;
  loop_.TickIfDue();
  if (!game_.Form().DXTimer1.Running()) loop_.RefreshStill();  // a paused game's notice
}

void TWebGame::TakeMessages() {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    loop_.Handle(event);
    if (event.type == SDL_WINDOWEVENT) FollowPage(event.window);
  }
}

void TWebGame::Play(const world::TLevel& level, bool shipped) {
  run_.PlayLevel(level);
  shipped_ = shipped;
}

std::string TWebGame::Set(const std::string& section, const std::string& name,
                          const std::string& value) {
  const std::optional<std::string> problem =
      settings::ApplySetting(chosen_, defaults_, section, name, value, names_);
  UseSettings();
  return problem.value_or("");
}

std::string TWebGame::Get(const std::string& section, const std::string& name) const {
  return settings::SettingValue(chosen_, section, name, names_).value_or("");
}

std::string TWebGame::Default(const std::string& section, const std::string& name) const {
  return settings::SettingValue(defaults_, section, name, names_).value_or("");
}

void TWebGame::PlayRecording(const std::string& text, const std::string& name) {
  replay::TOpenedRun opened =
      replay::OpenRun(text, name, game_.Form().Level, ShippedLevelFolders(), SystemFileGate());
  // Checked as --verify checks it, between two ticks of the game under way.
  replay::TVerifyOptions on_its_level;
  on_its_level.Level = &opened.Level;
  const replay::TRunVerdict verdict = replay::VerifyRun(text, on_its_level);
  opened_verdict_ = verdict.Finished()
                        ? "it finishes in " +
                              app::FormatTicks(static_cast<int64_t>(verdict.FinishTick)) + " (" +
                              std::to_string(verdict.FinishTick) + " ticks)"
                        : "it " + std::string(replay::RunFaultText(verdict.Fault));
  if (!verdict.Finished() && !verdict.Detail.empty()) opened_verdict_ += ": " + verdict.Detail;
  run_.PlayRecording(opened.Level, std::move(opened.Script));
  if (opened.OtherLevel) shipped_ = true;
}

void TWebGame::RaceRun(const std::string& text, const std::string& name) {
  const world::TLevel level = Level();
  game_.RaceRun(replay::ReadGhost(text, name, level));
  // The race starts with the player at the start, as the ghost does.
  Play(level, shipped_);
}

const std::string& TWebGame::TraceLine() {
  trace_.clear();
  replay::AppendTraceLine(trace_, game_.Tap().Ticks(), game_.Form(), game_.Tap().SoundsOfTick());
  return trace_;
}

// The desktop loop follows the window's focus; a page is also out of sight
// when its tab is hidden, and then it pauses as well.
void TWebGame::FollowPage(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      focused_ = true;
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      focused_ = false;
      break;
    case SDL_WINDOWEVENT_SHOWN:
      visible_ = true;
      break;
    case SDL_WINDOWEVENT_HIDDEN:
      visible_ = false;
      break;
    default:
      return;
  }
  loop_.SetActive(focused_ && visible_);
}

// The keys, the pad and the sound as the settings say. The page has no
// view settings: the canvas keeps its size, and the browser goes fullscreen.
void TWebGame::UseSettings() {
  keys_.Bind(chosen_.Bindings, game_.Form().DXInput1.KeyboardAssigns);
  joystick_.Bind(chosen_.Bindings);
  loop_.Bind(chosen_.Bindings);
  game_.UseSettings(chosen_, names_);
}

// As on the desktop; the page, which keeps the settings, is told the new ones.
void TWebGame::SoundKey(settings::TGameAction action) {
  game_.SoundKey(chosen_, action);
  for (const char* name : {"volume", "muted"}) TellPage("sound", name);
}

void TWebGame::GhostKey() {
  game_.GhostKey(chosen_);
  TellPage("view", "ghost");
}

void TWebGame::TellPage(const char* section, const char* name) {
  const std::string value = settings::SettingValue(chosen_, section, name, names_).value();
  EM_ASM(
      {
        if (Module.onSettingChanged) {
          Module.onSettingChanged(UTF8ToString($0), UTF8ToString($1), UTF8ToString($2));
        }
      },
      section, name, value.c_str());
}

}  // namespace stickpuff::platform::web
