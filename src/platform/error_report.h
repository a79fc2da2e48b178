#pragma once
// Errors the player must see that arise outside the message loop: no display,
// a start-up that fails. Each platform shows them where its players look.

#include <string>

namespace stickpuff::platform {

// Writes "stickpuff: <message>" to standard error and, where a windowed program
// has no console to show it (Windows), also shows `message` in the error box
// (ShowErrorBox) and returns once the player has closed it. May be called
// before SDL_Init and after SDL_Quit.
void ReportError(const std::string& message);

// Writes "stickpuff: <message>" to standard error, and nothing more: for what
// the player should know but the game plays on with (a settings file it
// cannot use), never stopping it.
void ReportWarning(const std::string& message);

}  // namespace stickpuff::platform
