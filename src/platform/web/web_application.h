#pragma once
// The application in a web page. SDL draws into the page's canvas; the browser
// calls back once per display frame, and each callback hands SDL's messages to
// the same message loop the desktop uses and makes the frame timer's check, so
// ticks keep the desktop's rule (one when 16 ms or more have passed). Only the
// web build's main calls this; it has no wait of its own, since a page must
// return to the browser between frames.
//
// The page (index.html) learns of the game through optional functions on its
// Module object, each called once: Module.onGameStarted() when the window is
// shown, Module.onFirstFrame() after the first tick has drawn, and
// Module.onGameEnded() when Escape (or closing) has ended the game, its loop,
// its sound and SDL; Module.onGameFailed(message) when the game cannot start.
// The page's level menu calls the exported stickpuff_play_level (see
// web_application.cpp), which starts another level between two frames. The
// game keeps the run played since its level last started (replay::TKeptRun),
// which "Save run" downloads (stickpuff_run_text), and plays a run the page
// opens (stickpuff_open_run) before the player takes over.

namespace stickpuff::platform::web {

// Opens the game on the page's canvas and registers the frame callback, then
// returns: the browser drives the game from here on. Returns 0 when the game
// started, 1 when it could not (the page has been told why).
int StartWebApplication();

}  // namespace stickpuff::platform::web
