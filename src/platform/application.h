#pragma once
// The application on SDL: reads the command line, opens the main window, runs
// the message loop with the frame timer's check in its idle time, and closes
// down in order.

#include <string>
#include <vector>

namespace stickpuff::platform {

// `args` are the arguments after the program's name. Returns the process exit
// status (app::ExitOk, ExitFailed, ExitBadUsage). --help, --version and a bad
// command line or file are answered before the display or the sound device is
// touched.
int RunApplication(const std::vector<std::string>& args);

}  // namespace stickpuff::platform
