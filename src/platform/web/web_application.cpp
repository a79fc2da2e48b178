#include "platform/web/web_application.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>

#include "platform/web/web_game.h"

namespace stickpuff::platform::web {
namespace {

// The game the browser's callbacks reach: they carry no pointer of their own
// (the exported functions) or only one (the frame callback). It lives on the
// heap from start-up until the game ends, since main returns to the browser
// before the first frame.
TWebGame* Running = nullptr;
TEndedGame Ended;

void EndGame() {
  emscripten_cancel_main_loop();
  Ended = {Running->Ticks(), Running->Run().RecordingText(), Running->Run().TraceText()};
  delete Running;  // the display finalises, the sound device closes
  Running = nullptr;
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
  if (Running == game_pointer) CheckTimer(*Running);  // not once the game has ended
}

void Frame(void* game_pointer) {
  CheckTimer(*static_cast<TWebGame*>(game_pointer));
}

// A browser stops calling a hidden page back, so leaving is taken in at once
// rather than on the next frame: the sound falls silent then, as a desktop
// window's does when it goes behind. SDL's own listeners, which come first,
// have queued the message by now.
void TakeLeaving() {
  if (Running != nullptr) Running->TakeMessages();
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

TWebGame* RunningGame() {
  return Running;
}

const TEndedGame& EndedGame() {
  return Ended;
}

int StartWebApplication() {
  if (Running != nullptr) return 0;
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Fail(std::string("cannot open the canvas: ") + SDL_GetError());
    return 1;
  }
  SDL_InitSubSystem(SDL_INIT_JOYSTICK);  // optional: without it the keyboard plays alone
  SDL_InitSubSystem(SDL_INIT_AUDIO);     // optional: without it the game plays silently
  try {
    Running = new TWebGame;
  } catch (const std::exception& error) {
    SDL_Quit();
    Fail(error.what());
    return 1;
  }
  Running->Show();
  emscripten_set_visibilitychange_callback(nullptr, false, OnVisibilityChange);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, false, OnBlur);
  EM_ASM({
    if (Module.onGameStarted) Module.onGameStarted();
  });
  // 0 frames per second: the browser's own frame callback paces the calls.
  emscripten_set_main_loop_arg(Frame, Running, 0, false);
  return 0;
}

}  // namespace stickpuff::platform::web
