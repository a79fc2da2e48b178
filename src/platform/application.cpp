#include "platform/application.h"

#include <SDL.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "app/command_line.h"
#include "app/form1.h"
#include "app/full_redraw.h"
#include "app/level_choice.h"
#include "app/level_order.h"
#include "app/version.h"
#include "game/game_assembly.h"
#include "platform/data_place.h"
#include "platform/desktop_levels.h"
#include "platform/disk_folder.h"
#include "platform/display_scale.h"
#include "platform/error_report.h"
#include "platform/file_gate.h"
#include "platform/level_folders.h"
#include "platform/message_loop.h"
#include "platform/reset_bests_command.h"
#include "platform/sdl_audio.h"
#include "platform/sdl_clock.h"
#include "platform/sdl_input_names.h"
#include "platform/sdl_joystick.h"
#include "platform/sdl_keyboard.h"
#include "platform/sdl_window.h"
#include "platform/settings_place.h"
#include "platform/ttf_font.h"
#include "platform/view_scale.h"
#include "platform/window_icon.h"
#include "replay/game_session.h"
#include "replay/ghost_run.h"
#include "replay/personal_bests.h"
#include "settings/player_changes.h"
#include "settings/settings_file.h"
#include "settings/settings_text.h"
#include "world/level_file.h"

namespace stickpuff::platform {
namespace {

bool ShowsNothing(const char* video_driver) {
  const std::string name = video_driver != nullptr ? video_driver : "";
  return name == "offscreen" || name == "dummy";
}

replay::TSessionFiles SessionFiles(const app::TGameOptions& options) {
  replay::TSessionFiles files;
  if (options.Record) files.Record = *options.Record;
  if (options.Play) files.Play = *options.Play;
  if (options.Trace) files.Trace = *options.Trace;
  return files;
}

// What the game runs with besides the command line: the player's settings,
// and the devices they bind.
struct TPlayerSetup {
  settings::TSettings& Settings;
  settings::TSettingsFile& File;
  TSDLKeyboard& Keyboard;
  TSDLJoystick& Joystick;
};

// The window and the loop, once SDL is up. Returns the exit status.
int RunGame(const app::TGameOptions& options, const world::TLevel& level,
            replay::TGameSession& session, const TPlayerSetup& player,
            std::shared_ptr<const app::TGhost> ghost) {
  settings::TSettings& chosen = player.Settings;
  TSDLClock clock;
  TTTFFontRasterizer font;
  TSDLAudioDevice audio;
  // The window exists before the form so that the form's display can present to it;
  // it takes the form's stored caption and size below, before it is shown.
  TSDLWindow window("Form1", 632, 453);
  game::TAssembledGame game({clock, window, font, options.Mute ? nullptr : &audio}, session.Run(),
                            level, app::FullRedrawAsked());
  app::TForm1& form = game.Form();
  game.UseSettings(chosen, TSDLInputNames());
  // Without a place for the player's data the game plays on, keeping no bests.
  const std::optional<std::filesystem::path> data = DataPlace();
  std::optional<TDiskFolder> bests_folder;
  std::optional<replay::TPersonalBests> bests;
  if (data) {
    bests_folder.emplace(*data / kBestsFolderName);
    bests.emplace(*bests_folder, [](const std::string& line) { ReportWarning(line); });
    game.UseBests(*bests, [](const std::string& line) { ReportWarning(line); });
  }
  if (ghost) game.RaceRun(std::move(ghost));
  player.Keyboard.Bind(chosen.Bindings, form.DXInput1.KeyboardAssigns);
  player.Joystick.Bind(chosen.Bindings);

  // --scale, else the settings' scale, else the display's own scaling.
  const int32_t asked = options.Scale > 0 ? options.Scale : chosen.Scale;
  const int32_t automatic = DisplayScale(window.Handle(), form.ClientWidth, form.ClientHeight);
  const int32_t scale = asked != settings::kAutomaticScale ? asked : automatic;
  SDL_SetWindowTitle(window.Handle(), form.Caption.c_str());
  SetWindowIcon(window.Handle());
  SDL_SetWindowSize(window.Handle(), form.ClientWidth * scale, form.ClientHeight * scale);
  SDL_SetWindowPosition(window.Handle(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  window.SetKeepsFrameSize(scale > 1 || asked != settings::kAutomaticScale);

  TMessageLoop loop(form, window);
  loop.Bind(chosen.Bindings);
  loop.OnSoundAction = [&](settings::TGameAction action) {
    game.SoundKey(chosen, action);
    player.File.Keep(chosen);
  };
  loop.OnGhostAction = [&] {
    game.GhostKey(chosen);
    player.File.Keep(chosen);
  };
  // A recording names one level, so a session that records or plays one stays on it.
  OfferLevels(loop, form, options.Level.value_or(level.Name), !options.Record && !options.Play,
              bests ? &*bests : nullptr);
  loop.Guarded([&] {
    form.Show([&] {
      window.Show();
      if (options.Fullscreen || chosen.Fullscreen) window.SetFullscreen(true);
    });
  });
  loop.Run();

  // The view the game ends with is the one it starts with next time.
  const SDL_Rect windowed = window.WindowedSize();
  const int32_t in_use =
      window.KeepsFrameSize()
          ? PlaceView(windowed.w, windowed.h, form.ClientWidth, form.ClientHeight).Scale
          : settings::kAutomaticScale;
  chosen.Scale = settings::ScaleToKeep(asked, automatic, in_use);
  chosen.Fullscreen = window.Fullscreen();
  player.File.Keep(chosen);
  return app::ExitOk;
}

}  // namespace

int RunApplication(const std::vector<std::string>& args) {
  app::TGameOptions options;
  try {
    options = app::ParseGameOptions(args);
  } catch (const app::EUsageError& error) {
    ReportError(std::string(error.what()) + "\n" + app::UsageLine +
                "(stickpuff --help lists every option)");
    return app::ExitBadUsage;
  }
  if (options.Help) {
    std::fputs(app::HelpText, stdout);
    return app::ExitOk;
  }
  if (options.Version) {
    std::printf("stickpuff %s\n", app::kVersion);
    return app::ExitOk;
  }

  if (options.ListLevels) {
    for (const std::string& name :
         app::InPlayOrder(app::ShippedLevelNames(ShippedLevelFolders()))) {
      std::printf("%s\n", name.c_str());
    }
    return app::ExitOk;
  }
  if (options.ResetBests) return ResetBestsFromCommandLine(options.Yes);

  // The settings come first: a file that cannot be used is reported and the
  // game plays with the defaults for what it gets wrong.
  const TSDLInputNames names;
  settings::TSettingsFile settings_file(
      options.Settings ? std::optional<std::filesystem::path>(*options.Settings) : SettingsPlace(),
      names, [](const std::string& line) { ReportWarning(line); });
  settings::TSettings chosen = options.ResetSettings ? settings_file.Reset() : settings_file.Load();
  if (options.ListKeys) {
    const std::string from =
        settings_file.Path() ? settings_file.Path()->string() : std::string("none on this system");
    std::printf("; the keys and pad controls in force; settings file: %s\n%s", from.c_str(),
                settings::BindingsText(chosen.Bindings, names).c_str());
    return app::ExitOk;
  }

  // The level, the recording to play and the files to write are all read or
  // created now, so a bad one is refused before any window opens. The live
  // devices read nothing until SDL is up.
  world::TLevel level = world::BuiltInLevel();
  TSDLKeyboard keyboard;
  TSDLJoystick joystick;
  std::optional<replay::TGameSession> session;
  try {
    if (options.Level)
      level = app::LoadLevel(*options.Level, ShippedLevelFolders(), SystemFileGate());
    session.emplace(SessionFiles(options), level, keyboard, joystick);
  } catch (const world::ELevelError& error) {
    ReportError(error.what());
    return app::ExitBadUsage;
  } catch (const replay::ESessionError& error) {
    ReportError(error.what());
    return app::ExitBadUsage;
  }
  // --ghost: the run to race is played through now, before the game's own
  // state is laid out (one game per process), and a bad one refused.
  std::shared_ptr<const app::TGhost> ghost;
  if (options.Ghost) {
    try {
      ghost = replay::ReadGhostFile(*options.Ghost, level);
    } catch (const std::runtime_error& error) {
      ReportError(error.what());
      return app::ExitBadUsage;
    }
  }

  // Windows: the window's size is in the screen's own pixels, and the
  // display's scaling is what DisplayScale reads (the manifest says the same).
  SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    ReportError(std::string("cannot open a display: ") + SDL_GetError());
    return app::ExitFailed;
  }
  if (ShowsNothing(SDL_GetCurrentVideoDriver())) {
    // Without a display SDL falls back to a driver whose windows nobody sees;
    // a game that runs invisibly would be worse than saying so.
    ReportError("cannot open a display: no X11 or Wayland display is available");
    SDL_Quit();
    return app::ExitFailed;
  }
  // Optional: without them the keyboard plays alone, or every pad is read raw.
  SDL_InitSubSystem(SDL_INIT_JOYSTICK);
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
  // Optional: without it the game plays silently. Muted, it is never started.
  if (!options.Mute) SDL_InitSubSystem(SDL_INIT_AUDIO);
  int status = app::ExitOk;
  try {
    status = RunGame(options, level, *session, {chosen, settings_file, keyboard, joystick},
                     std::move(ghost));
  } catch (const std::exception& error) {
    ReportError(error.what());
    status = app::ExitFailed;
  }
  try {
    session->Finish();
  } catch (const std::exception& error) {
    ReportError(error.what());
    status = app::ExitFailed;
  }
  session.reset();
  joystick.Close();
  SDL_Quit();
  return status;
}

}  // namespace stickpuff::platform
