#pragma once
// The application on SDL: opens the main window, runs the message loop with
// the frame timer's check in its idle time, and closes down in order.

namespace stickpuff::platform {

// Returns the process exit status: 0 after a normal close, 1 when there is no display.
int RunApplication();

}  // namespace stickpuff::platform
