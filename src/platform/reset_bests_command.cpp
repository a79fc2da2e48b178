/*
 * Ties the player's bests folder and the standard streams to app::ResetBests and returns its
 * result, or fails early when the system has no data folder.
 */
#include "platform/reset_bests_command.h"

#include <iostream>
#include <optional>

#include "app/command_line.h"
#include "app/reset_bests.h"
#include "platform/data_place.h"
#include "platform/disk_folder.h"
#include "platform/error_report.h"
#include "platform/terminal.h"
#include "replay/personal_bests.h"

namespace stickpuff::platform {

int ResetBestsFromCommandLine(bool confirmed) {
  const std::optional<std::filesystem::path> data = DataPlace();
  if (!data) {
    ReportError("this system gives no place for the player's data, so no personal bests are kept");
    return app::ExitFailed;
  }
  TDiskFolder folder(*data / kBestsFolderName);
  replay::TPersonalBests bests(folder, [](const std::string& line) { ReportWarning(line); });
  // u8string holds char8_t, which std::string does not take directly; copying unit by unit keeps
  // the path's UTF-8 bytes as they are.
  const std::u8string where = folder.Folder().u8string();
  return app::ResetBests(bests, std::string(where.begin(), where.end()),
                         {std::cin, std::cerr, std::cout, StandardInputIsTerminal(), confirmed,
                          [](const std::string& line) { ReportError(line); }});
}

}  // namespace stickpuff::platform
