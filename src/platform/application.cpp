#include "platform/application.h"

#include <SDL.h>

#include <cstdio>
#include <exception>
#include <optional>
#include <string>

#include "app/command_line.h"
#include "app/form1.h"
#include "app/level_choice.h"
#include "app/version.h"
#include "platform/error_report.h"
#include "platform/level_folders.h"
#include "platform/message_loop.h"
#include "platform/sdl_audio.h"
#include "platform/sdl_clock.h"
#include "platform/sdl_joystick.h"
#include "platform/sdl_keyboard.h"
#include "platform/sdl_window.h"
#include "platform/ttf_font.h"
#include "platform/window_icon.h"
#include "replay/game_session.h"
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

// The window and the loop, once SDL is up. Returns the exit status.
int RunGame(const app::TGameOptions& options, const world::TLevel& level,
            replay::TGameSession& session) {
  TSDLClock clock;
  TTTFFontRasterizer font;
  TSDLAudioDevice audio;
  // The window exists before the form so that the form's display can present to it;
  // it takes the form's stored caption and size below, before it is shown.
  TSDLWindow window("Form1", 632, 453);
  app::TPlatformServices services{
      clock, window, font, session.Keyboard(), session.Joystick(), options.Mute ? nullptr : &audio};
  app::TForm1 form(services);
  form.Level = level;
  session.Attach(form);
  const int32_t scale = options.Scale > 0 ? options.Scale : 1;
  SDL_SetWindowTitle(window.Handle(), form.Caption.c_str());
  SetWindowIcon(window.Handle());
  SDL_SetWindowSize(window.Handle(), form.ClientWidth * scale, form.ClientHeight * scale);
  SDL_SetWindowPosition(window.Handle(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  window.SetKeepsFrameSize(options.Scale > 0);

  TMessageLoop loop(form, window);
  loop.Guarded([&] {
    form.Show([&] {
      window.Show();
      if (options.Fullscreen) window.SetFullscreen(true);
    });
  });
  loop.Run();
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
    for (const std::string& name : app::ShippedLevelNames(ShippedLevelFolders())) {
      std::printf("%s\n", name.c_str());
    }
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
    if (options.Level) level = app::LoadLevel(*options.Level, ShippedLevelFolders());
    session.emplace(SessionFiles(options), level, keyboard, joystick);
  } catch (const world::ELevelError& error) {
    ReportError(error.what());
    return app::ExitBadUsage;
  } catch (const replay::ESessionError& error) {
    ReportError(error.what());
    return app::ExitBadUsage;
  }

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
    status = RunGame(options, level, *session);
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
