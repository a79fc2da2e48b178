#include "platform/web/web_application.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/form1.h"
#include "app/platform_services.h"
#include "app/sound_notice.h"
#include "platform/file_gate.h"
#include "platform/level_folders.h"
#include "platform/message_loop.h"
#include "platform/sdl_audio.h"
#include "platform/sdl_clock.h"
#include "platform/sdl_input_names.h"
#include "platform/sdl_joystick.h"
#include "platform/sdl_keyboard.h"
#include "platform/sdl_window.h"
#include "platform/ttf_font.h"
#include "platform/web/page_levels.h"
#include "platform/web/touch_controls.h"
#include "replay/kept_run.h"
#include "replay/opened_run.h"
#include "replay/tick_tap.h"
#include "replay/trace_line.h"
#include "settings/player_changes.h"
#include "settings/setting_value.h"
#include "world/level.h"
#include "world/level_file.h"

namespace stickpuff::platform::web {
namespace {

// Everything the running game owns. It lives on the heap from start-up until
// the game ends, since main returns to the browser before the first frame.
class TWebGame {
 public:
  TWebGame()
      : run_(keyboard_, joystick_),
        window_("Form1", 632, 453, TSDLWindow::TSizing::Fixed),
        services_{clock_, window_, font_, run_.Keyboard(), run_.Joystick(), &audio_},
        form_(services_),
        tap_(form_),
        loop_(form_, window_),
        defaults_(settings::DefaultSettings(names_)),
        chosen_(defaults_) {
    SDL_SetWindowSize(window_.Handle(), form_.ClientWidth, form_.ClientHeight);
    run_.Attach(form_, tap_);
    // The page keeps the settings (in the browser's local storage) and hands
    // them over one by one (stickpuff_setting); a sound key's change goes
    // back to it.
    UseSettings();
    loop_.OnSoundAction = [this](settings::TGameAction action) {
      settings::ApplySoundAction(chosen_, action);
      UseSettings();
      form_.ShowNotice(app::SoundNotice(chosen_.Volume, chosen_.Muted));
      for (const char* name : {"volume", "muted"}) {
        const std::string value = settings::SettingValue(chosen_, "sound", name, names_).value();
        EM_ASM(
            {
              if (Module.onSettingChanged) {
                Module.onSettingChanged(UTF8ToString($0), UTF8ToString($1), UTF8ToString($2));
              }
            },
            "sound", name, value.c_str());
      }
    };
  }

  // The first showing, as the desktop does it; an error is shown and the game goes on.
  void Show() {
    loop_.Guarded([&] { form_.Show([&] { window_.Show(); }); });
  }

  // One frame callback: the messages that came since the last, then the timer's check.
  void Frame() {
    TakeMessages();
    if (form_.CloseRequested()) return;
    loop_.TickIfDue();
    if (!form_.DXTimer1.Running()) loop_.RefreshStill();  // a paused game's notice
  }
  // Milliseconds until the next tick is due; 0 when due, a great many when paused.
  uint32_t MillisecondsUntilTick() { return form_.DXTimer1.MillisecondsUntilDue(); }

  // Hands SDL's waiting messages to the message loop.
  void TakeMessages() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
      loop_.Handle(event);
      if (event.type == SDL_WINDOWEVENT) FollowPage(event.window);
    }
  }

  // Starts `level` between two frames, as Backspace starts the level again,
  // and a new run on it. `shipped`: it is one that comes with the game.
  void Play(const world::TLevel& level, bool shipped) {
    run_.PlayLevel(level);
    shipped_ = shipped;
  }
  const world::TLevel& Level() const { return form_.Level; }
  bool LevelIsShipped() const { return shipped_; }

  // One setting from the page: "" when it is taken, else what is wrong (the
  // default then stands for it).
  std::string Set(const std::string& section, const std::string& name, const std::string& value) {
    const std::optional<std::string> problem =
        settings::ApplySetting(chosen_, defaults_, section, name, value, names_);
    UseSettings();
    return problem.value_or("");
  }
  // A setting's value now, "" for one there is not.
  std::string Get(const std::string& section, const std::string& name) const {
    return settings::SettingValue(chosen_, section, name, names_).value_or("");
  }
  std::string Default(const std::string& section, const std::string& name) const {
    return settings::SettingValue(defaults_, section, name, names_).value_or("");
  }

  // Plays an opened recording from the start of its level between two frames.
  // Throws std::runtime_error when it cannot be played.
  void PlayRecording(const std::string& text, const std::string& name) {
    replay::TOpenedRun opened =
        replay::OpenRun(text, name, form_.Level, ShippedLevelFolders(), SystemFileGate());
    run_.PlayRecording(opened.Level, std::move(opened.Script));
    if (opened.OtherLevel) shipped_ = true;
  }

  replay::TKeptRun& Run() { return run_; }
  // Holds or lets go of one of the page's touch controls; false for an unknown one.
  bool HoldControl(std::string_view control, bool held) { return touch_.Hold(control, held); }

  bool Ended() const { return form_.CloseRequested(); }
  uint64_t Ticks() const { return tap_.Ticks(); }

  // The game's state after the latest tick, as the replay tool's trace line shows it.
  const std::string& TraceLine() {
    trace_.clear();
    replay::AppendTraceLine(trace_, tap_.Ticks(), form_, tap_.SoundsOfTick());
    return trace_;
  }

 private:
  // The desktop loop follows the window's focus; a page is also out of sight
  // when its tab is hidden, and then it pauses as well.
  void FollowPage(const SDL_WindowEvent& event) {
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
  void UseSettings() {
    keys_.Bind(chosen_.Bindings, form_.DXInput1.KeyboardAssigns);
    joystick_.Bind(chosen_.Bindings);
    loop_.Bind(chosen_.Bindings);
    form_.DXSound1.SetVolume(chosen_.Volume);
    form_.DXSound1.SetMuted(chosen_.Muted);
  }

  TSDLClock clock_;
  TTTFFontRasterizer font_;
  TSDLKeyboard keys_;
  TTouchControls touch_;
  TKeyboardWithTouch keyboard_{keys_, touch_};
  TSDLJoystick joystick_;
  replay::TKeptRun run_;  // between the live devices and the form
  TSDLAudioDevice audio_;
  TSDLWindow window_;
  app::TPlatformServices services_;
  app::TForm1 form_;
  replay::TTickTap tap_;
  TMessageLoop loop_;
  const TSDLInputNames names_;
  const settings::TSettings defaults_;
  settings::TSettings chosen_;
  bool focused_ = true;
  bool visible_ = true;
  bool shipped_ = true;  // the game starts on its built-in level, which comes with it as "classic"
  std::string trace_;
};

// The game the browser's callbacks reach: they carry no pointer of their own
// (the exported functions below) or only one (the frame callback).
TWebGame* RunningGame = nullptr;
uint64_t TicksOfEndedGame = 0;
// The last run of an ended game, which the page can still save, and its trace.
std::string RunOfEndedGame;
std::string TraceOfEndedGame;

void EndGame() {
  emscripten_cancel_main_loop();
  TicksOfEndedGame = RunningGame->Ticks();
  RunOfEndedGame = RunningGame->Run().RecordingText();
  TraceOfEndedGame = RunningGame->Run().TraceText();
  delete RunningGame;  // the display finalises, the sound device closes
  RunningGame = nullptr;
  SDL_Quit();
  EM_ASM({
    if (Module.onGameEnded) Module.onGameEnded();
  });
}

// The browser's display frames come about 16.7 ms apart, but not evenly: one
// that comes a little before the tick falls due (16 ms after the last) would
// leave the tick to the next, a whole display frame late, and a busy or slow
// machine loses ticks that way. When a frame comes that early, the timer is
// checked again when the tick falls due. The rule is the desktop's (a tick
// when 16 ms or more have passed), only checked at the moment it can hold.
constexpr uint32_t kEarlyFrameMs = 4;
bool CheckPending = false;

void CheckAgain(void* game_pointer);

void CheckTimer(TWebGame& game) {
  const uint64_t ticks_before = game.Ticks();
  game.Frame();
  if (ticks_before == 0 && game.Ticks() > 0) {
    EM_ASM({
      if (Module.onFirstFrame) Module.onFirstFrame();
    });
  }
  if (game.Ended()) {
    EndGame();
    return;
  }
  const uint32_t until_tick = game.MillisecondsUntilTick();
  if (!CheckPending && until_tick > 0 && until_tick <= kEarlyFrameMs) {
    CheckPending = true;
    emscripten_async_call(CheckAgain, &game, static_cast<int>(until_tick));
  }
}

void CheckAgain(void* game_pointer) {
  CheckPending = false;
  if (RunningGame == game_pointer) CheckTimer(*RunningGame);  // not once the game has ended
}

void Frame(void* game_pointer) {
  CheckTimer(*static_cast<TWebGame*>(game_pointer));
}

// A browser stops calling a hidden page back, so leaving is taken in at once
// rather than on the next frame: the sound falls silent then, as a desktop
// window's does when it goes behind. SDL's own listeners, which come first,
// have queued the message by now.
void TakeLeaving() {
  if (RunningGame != nullptr) RunningGame->TakeMessages();
}
EM_BOOL OnVisibilityChange(int, const EmscriptenVisibilityChangeEvent*, void*) {
  TakeLeaving();
  return EM_FALSE;
}
EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void*) {
  TakeLeaving();
  return EM_FALSE;
}

void Fail(const std::string& message) {
  std::fprintf(stderr, "stickpuff: %s\n", message.c_str());
  EM_ASM(
      {
        if (Module.onGameFailed) Module.onGameFailed(UTF8ToString($0));
      },
      message.c_str());
}

}  // namespace

int StartWebApplication() {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Fail(std::string("cannot open the canvas: ") + SDL_GetError());
    return 1;
  }
  SDL_InitSubSystem(SDL_INIT_JOYSTICK);  // optional: without it the keyboard plays alone
  SDL_InitSubSystem(SDL_INIT_AUDIO);     // optional: without it the game plays silently
  try {
    RunningGame = new TWebGame;
  } catch (const std::exception& error) {
    SDL_Quit();
    Fail(error.what());
    return 1;
  }
  RunningGame->Show();
  emscripten_set_visibilitychange_callback(nullptr, false, OnVisibilityChange);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, false, OnBlur);
  EM_ASM({
    if (Module.onGameStarted) Module.onGameStarted();
  });
  // 0 frames per second: the browser's own frame callback paces the calls.
  emscripten_set_main_loop_arg(Frame, RunningGame, 0, false);
  return 0;
}

}  // namespace stickpuff::platform::web

// The page's level menu and "Open level…". Each answer stays valid until the
// next call of the same function.
extern "C" {

// The shipped levels' names, one a line.
EMSCRIPTEN_KEEPALIVE const char* stickpuff_level_names() {
  static std::string names;
  names = stickpuff::platform::web::ShippedLevelList();
  return names.c_str();
}

// The name of the level being played; empty once the game has ended.
EMSCRIPTEN_KEEPALIVE const char* stickpuff_level_name() {
  using stickpuff::platform::web::RunningGame;
  return RunningGame != nullptr ? RunningGame->Level().Name.c_str() : "";
}

// Empties the folder for opened maps, with the game's tileset in it, and names it.
EMSCRIPTEN_KEEPALIVE const char* stickpuff_fresh_opened_folder() {
  static std::string folder;
  try {
    folder = stickpuff::platform::web::FreshOpenedFolder().string();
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
  using stickpuff::platform::web::RunningGame;
  static std::string refusal;
  refusal.clear();
  if (RunningGame == nullptr) {
    refusal = "the game has ended";
    return refusal.c_str();
  }
  try {
    RunningGame->Play(opened != 0 ? stickpuff::platform::web::LoadOpenedLevel(choice)
                                  : stickpuff::platform::web::LoadChosenLevel(choice),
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
  using stickpuff::platform::web::RunningGame;
  static std::string answer;
  answer = RunningGame != nullptr ? RunningGame->Set(section, name, value) : "the game has ended";
  return answer.c_str();
}

// The setting's value in force, or its default (`which_default` nonzero); ""
// for a setting there is not.
EMSCRIPTEN_KEEPALIVE const char* stickpuff_setting_value(const char* section, const char* name,
                                                         int which_default) {
  using stickpuff::platform::web::RunningGame;
  static std::string answer;
  answer.clear();
  if (RunningGame != nullptr) {
    answer =
        which_default != 0 ? RunningGame->Default(section, name) : RunningGame->Get(section, name);
  }
  return answer.c_str();
}
}

// The page's touch controls: holds (held != 0) or lets go of the control named
// "left", "right", "jump" or "fart". Returns 1 when the game took it, 0 for an
// unknown name or a game that has ended.
extern "C" EMSCRIPTEN_KEEPALIVE int stickpuff_hold_control(const char* control, int held) {
  using stickpuff::platform::web::RunningGame;
  return RunningGame != nullptr && RunningGame->HoldControl(control, held != 0) ? 1 : 0;
}

// For the page's tests: the ticks run so far (frozen once the game has ended)
// and the state after the latest one (empty once the game has ended).
extern "C" {

EMSCRIPTEN_KEEPALIVE double stickpuff_ticks() {
  using stickpuff::platform::web::RunningGame;
  using stickpuff::platform::web::TicksOfEndedGame;
  return static_cast<double>(RunningGame != nullptr ? RunningGame->Ticks() : TicksOfEndedGame);
}

EMSCRIPTEN_KEEPALIVE const char* stickpuff_trace_line() {
  using stickpuff::platform::web::RunningGame;
  return RunningGame != nullptr ? RunningGame->TraceLine().c_str() : "";
}
}

// The page's "Save run" and "Open run": runs in the format of --record, which
// the desktop game and the replay tool play. Each answer stays valid until
// the next call of the same function.
extern "C" {

// The run so far (since the level last started), complete up to the latest
// tick; after the game has ended, its last run.
EMSCRIPTEN_KEEPALIVE const char* stickpuff_run_text() {
  using stickpuff::platform::web::RunningGame;
  static std::string text;
  text = RunningGame != nullptr ? RunningGame->Run().RecordingText()
                                : stickpuff::platform::web::RunOfEndedGame;
  return text.c_str();
}

// Plays the recording the page wrote to `path` in the game's file system (the
// file the player opened, `name`) from the start of its level, then hands the
// game to the player. Returns "" when it plays, else the one line saying why
// not; the game then goes on as it was.
EMSCRIPTEN_KEEPALIVE const char* stickpuff_open_run(const char* path, const char* name) {
  using stickpuff::platform::web::RunningGame;
  static std::string refusal;
  refusal.clear();
  if (RunningGame == nullptr) {
    refusal = "the game has ended";
    return refusal.c_str();
  }
  try {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(std::string(name) + ": the file could not be read");
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    RunningGame->PlayRecording(text, name);
  } catch (const std::exception& error) {
    refusal = error.what();
  }
  return refusal.c_str();
}

// 1 while an opened run drives the game, else 0.
EMSCRIPTEN_KEEPALIVE int stickpuff_run_playing() {
  using stickpuff::platform::web::RunningGame;
  return RunningGame != nullptr && RunningGame->Run().Playing() ? 1 : 0;
}

// 1 when the level played is one that comes with the game, 0 for a map the
// player opened.
EMSCRIPTEN_KEEPALIVE int stickpuff_level_is_shipped() {
  using stickpuff::platform::web::RunningGame;
  return RunningGame != nullptr && RunningGame->LevelIsShipped() ? 1 : 0;
}

// Keeps (1) or stops keeping (0) the trace of every tick of the run, as
// --trace writes it, numbered from the run's first tick: what a run saved
// here must replay to. The page keeps it when its address asks (?trace).
EMSCRIPTEN_KEEPALIVE void stickpuff_keep_run_trace(int keep) {
  using stickpuff::platform::web::RunningGame;
  if (RunningGame != nullptr) RunningGame->Run().KeepTrace(keep != 0);
}

// The trace kept for the run so far (after the game has ended, its last run).
EMSCRIPTEN_KEEPALIVE const char* stickpuff_run_trace() {
  using stickpuff::platform::web::RunningGame;
  return RunningGame != nullptr ? RunningGame->Run().TraceText().c_str()
                                : stickpuff::platform::web::TraceOfEndedGame.c_str();
}
}
