#include "platform/level_folders.h"

#include <emscripten.h>

#include <string>

namespace stickpuff::platform {
namespace {

// The folder of the running .js file under node; empty in a page.
std::string NodeProgramFolder() {
  char folder[4096] = {};
  EM_ASM(
      {
        if (ENVIRONMENT_IS_NODE) {
          stringToUTF8(__dirname, $0, $1);
        }
      },
      folder, sizeof folder);
  return folder;
}

}  // namespace

// A page carries its levels in its own file system, put there by the build
// (cmake/Web.cmake). The tools for node read the machine's files, and find the
// levels beside their .js as the native tools do beside their program.
std::vector<std::filesystem::path> ShippedLevelFolders() {
  const std::string node_folder = NodeProgramFolder();
  if (node_folder.empty()) return {"/levels"};
  return {std::filesystem::path(std::u8string(node_folder.begin(), node_folder.end())) / "levels"};
}

}  // namespace stickpuff::platform
