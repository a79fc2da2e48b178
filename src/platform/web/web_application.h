#pragma once
// The application in a web page. SDL draws into the page's canvas; the browser
// calls back once per display frame, and each callback hands SDL's messages to
// the same message loop the desktop uses and runs one tick if one is due, so
// ticks keep the desktop's rule (one when 16 ms or more have passed). It has
// no wait of its own, since a page must return to the browser between frames.
//
// The page (index.html) learns of the game through optional functions on its
// Module object: Module.onGameStarted() when the window is shown,
// Module.onFirstFrame() after the first tick has drawn, and
// Module.onGameEnded() when Escape (or closing) has ended the game, its loop,
// its sound and SDL; Module.onGameFailed(message) when the game cannot start.
// A game that has ended can start again in the same page (stickpuff_start,
// see web_exports.cpp), as when the player then chooses a level. The game
// keeps the run played since its level last started (replay::TKeptRun), which
// "Save run" downloads, and plays a run the page opens before the player
// takes over.

#include <cstdint>
#include <string>

namespace stickpuff::platform::web {

class TWebGame;

// Opens the game on the page's canvas and registers the frame callback, then
// returns: the browser drives the game from here on. Returns 0 when the game
// started (or already runs), 1 when it could not (the page has been told why).
int StartWebApplication();

// The game the page's calls reach: null before it starts and once it has ended.
TWebGame* RunningGame();

// What the last game to end leaves for the page: its ticks, and its last run
// with the trace kept for it, which the page can still save.
struct TEndedGame {
  uint64_t Ticks = 0;
  std::string Run;
  std::string Trace;
};
const TEndedGame& EndedGame();

}  // namespace stickpuff::platform::web
