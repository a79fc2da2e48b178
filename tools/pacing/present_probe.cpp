// Preloaded into the real game (LD_PRELOAD) by scripts/measure-pacing.sh: notes
// the monotonic time of every frame the window presents, as a line
// "stickpuff-present <nanoseconds>" on standard error, and then presents it as
// usual. The game itself is unchanged and reads nothing to enable this.

#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>

namespace {

using TUpdateWindowSurface = int (*)(void*);
using TUpdateWindowSurfaceRects = int (*)(void*, const void*, int);

void NotePresent() {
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

}  // namespace

// The window shows a whole frame through one of these two.
extern "C" int SDL_UpdateWindowSurface(void* window) {
  NotePresent();
  static const auto real =
      reinterpret_cast<TUpdateWindowSurface>(dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface"));
  return real != nullptr ? real(window) : -1;
}

extern "C" int SDL_UpdateWindowSurfaceRects(void* window, const void* rects, int count) {
  NotePresent();
  static const auto real =
      reinterpret_cast<TUpdateWindowSurfaceRects>(dlsym(RTLD_NEXT, "SDL_UpdateWindowSurfaceRects"));
  return real != nullptr ? real(window, rects, count) : -1;
}
