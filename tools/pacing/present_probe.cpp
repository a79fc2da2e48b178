// Preloaded into the real game (LD_PRELOAD) by scripts/measure-pacing.sh and
// the real-window tests: notes the monotonic time of every frame the game
// makes for its window, as a line "stickpuff-present <nanoseconds>" on
// standard error. The game fetches its window's surface exactly once a frame
// (SDL_GetWindowSurface), also in frames that change nothing on the screen
// and so send the window system nothing, and so did every earlier version.
//
// With STICKPUFF_PROBE_STOP_AT=N1,N2,... in the environment, the process
// stops itself (SIGSTOP) as frame N+1 begins, for each N listed: the window
// then shows frame N, finished and sent, for a test to read; SIGCONT lets it
// go on. The game itself is unchanged and reads nothing to enable this.

#include <dlfcn.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

using TGetWindowSurface = void* (*)(void*);

void NoteFrame() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  char line[64];
  const int length = std::snprintf(line, sizeof line, "stickpuff-present %lld\n",
                                   static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
  if (length > 0) {
    // One write per frame, so lines from the game's own messages cannot split it.
    const ssize_t written = write(STDERR_FILENO, line, static_cast<size_t>(length));
    (void)written;
  }
}

// Whether `frame` is in the comma-separated list of STICKPUFF_PROBE_STOP_AT.
bool StopsAfter(unsigned long long frame) {
  const char* list = std::getenv("STICKPUFF_PROBE_STOP_AT");
  if (list == nullptr) return false;
  while (*list != 0) {
    char* end = nullptr;
    const unsigned long long listed = std::strtoull(list, &end, 10);
    if (end == list) return false;
    if (listed == frame) return true;
    list = *end == ',' ? end + 1 : end;
  }
  return false;
}

unsigned long long frames_begun = 0;

}  // namespace

extern "C" void* SDL_GetWindowSurface(void* window) {
  NoteFrame();
  if (StopsAfter(frames_begun)) raise(SIGSTOP);
  ++frames_begun;
  static const auto real =
      reinterpret_cast<TGetWindowSurface>(dlsym(RTLD_NEXT, "SDL_GetWindowSurface"));
  return real != nullptr ? real(window) : nullptr;
}
