/*
 * Turns the text a player gave into a loaded level, and lists the maps found in folders. One list
 * of extensions decides both which files count as maps and which endings are tried on a bare name.
 * LoadLevel takes the text as a path first, then searches the folders in order, and gathers the
 * shipped names only when nothing matched. Folder scans collect error codes rather than throw, so
 * a missing folder simply adds no names.
 */
#include "app/level_choice.h"

#include <algorithm>
#include <string>
#include <system_error>

#include "world/level_file.h"

namespace stickpuff::app {
namespace {

// LoadLevel tries these in order, so within one folder hills.tmx hides hills.tmj. The match is by
// exact case: a file ending in .TMX is not listed.
constexpr const char* kMapExtensions[] = {".tmx", ".tmj"};

bool IsMapFile(const std::filesystem::directory_entry& entry) {
  std::error_code error;
  const std::string extension = entry.path().extension().string();
  return entry.is_regular_file(error) &&
         std::find(std::begin(kMapExtensions), std::end(kMapExtensions), extension) !=
             std::end(kMapExtensions);
}

std::string Listed(const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
  return list.empty() ? "none were found" : "the game has " + list;
}

}  // namespace

std::vector<std::string> ShippedLevelNames(const std::vector<std::filesystem::path>& folders) {
  std::vector<std::string> names;
  for (const std::filesystem::path& folder : folders) {
    std::error_code error;
    // A failed step sets `error` and ends the loop; names gathered before it are kept.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
      if (IsMapFile(*it)) names.push_back(it->path().stem().string());
    }
  }
  std::sort(names.begin(), names.end());
  // unique drops only neighbours, so the sort must come first. A folder holding hills.tmx and
  // hills.tmj gives "hills" twice before this.
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

std::vector<std::filesystem::path> MapFilesIn(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> maps;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    if (IsMapFile(*it)) maps.push_back(it->path());
  }
  std::sort(maps.begin(), maps.end());
  return maps;
}

world::TLevel LoadLevel(const std::string& choice,
                        const std::vector<std::filesystem::path>& folders,
                        const world::IFileGate& gate) {
  // Names are UTF-8 on every system; a u8string says so to the path (u8path,
  // which did the same, is deprecated in C++20 and the web build stops on it).
  const std::filesystem::path given =
      std::filesystem::path(std::u8string(choice.begin(), choice.end()));
  std::error_code error;
  // A name with a dot in it, such as "v1.2", counts as having an extension and is never looked for
  // in `folders`. A bare name that exists in the working directory is also taken as given, ahead
  // of a shipped level of that name.
  if (given.has_parent_path() || given.has_extension() || std::filesystem::exists(given, error)) {
    return world::ReadLevelFile(given, gate);
  }
  // Folders are the outer loop: a .tmj in an earlier folder wins over a .tmx in a later one.
  for (const std::filesystem::path& folder : folders) {
    for (const char* extension : kMapExtensions) {
      const std::filesystem::path path = folder / (choice + extension);
      if (std::filesystem::is_regular_file(path, error)) return world::ReadLevelFile(path, gate);
    }
  }
  throw world::ELevelError("no level or file '" + choice + "' (" +
                           Listed(ShippedLevelNames(folders)) + ")");
}

}  // namespace stickpuff::app
