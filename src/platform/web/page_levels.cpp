/*
 * Lists and loads the levels that come with the game, and loads maps from the /opened folder.
 * FreshOpenedFolder has to run before a map is written there, since it deletes what the folder
 * held; LoadOpenedLevel then reads the map by its bare name.
 */
#include "platform/web/page_levels.h"

#include <system_error>
#include <vector>

#include "app/level_choice.h"
#include "app/level_order.h"
#include "platform/file_gate.h"
#include "platform/level_folders.h"
#include "world/level_file.h"

namespace stickpuff::platform::web {
namespace {

const std::filesystem::path OpenedFolder = "/opened";
constexpr const char* GameTileset = "stickpuff-tiles.tsx";

// Runs the page's file lookups from another folder for as long as it lives.
class TWorkingFolder {
 public:
  // The working folder belongs to the whole program, so other relative lookups are affected too
  // while this object lives.
  explicit TWorkingFolder(const std::filesystem::path& folder)
      : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~TWorkingFolder() {
    // A destructor must not throw, so a failure to go back is dropped.
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
  }
  TWorkingFolder(const TWorkingFolder&) = delete;
  TWorkingFolder& operator=(const TWorkingFolder&) = delete;

 private:
  std::filesystem::path previous_;
};

}  // namespace

std::string ShippedLevelList() {
  std::string list;
  for (const std::string& name : app::InPlayOrder(app::ShippedLevelNames(ShippedLevelFolders()))) {
    list += name + "\n";
  }
  return list;
}

std::filesystem::path FreshOpenedFolder() {
  std::filesystem::remove_all(OpenedFolder);
  std::filesystem::create_directories(OpenedFolder);
  for (const std::filesystem::path& folder : ShippedLevelFolders()) {
    std::error_code error;
    // The first folder that has the tileset ends the search; a failed copy sets `error` instead of
    // throwing, and the next folder is tried.
    if (std::filesystem::copy_file(folder / GameTileset, OpenedFolder / GameTileset, error)) break;
  }
  return OpenedFolder;
}

world::TLevel LoadChosenLevel(const std::string& choice) {
  return app::LoadLevel(choice, ShippedLevelFolders(), SystemFileGate());
}

world::TLevel LoadOpenedLevel(const std::string& file_name) {
  const std::filesystem::path name(std::u8string(file_name.begin(), file_name.end()));
  // A name with a folder part differs from its own filename ("a/b" against "b"); "." and ".." do
  // not, so they are tested by themselves.
  if (file_name.empty() || name.filename() != name || name == "." || name == "..") {
    throw world::ELevelError("'" + file_name + "' is not the name of a file");
  }
  // Read from inside the folder, a map is named in messages as the player named it.
  TWorkingFolder inside(OpenedFolder);
  return world::ReadLevelFile(name, SystemFileGate());
}

}  // namespace stickpuff::platform::web
