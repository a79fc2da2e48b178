/*
 * Reads a map file, and the tileset files it names, into a TLevel. ReadLevelFile fetches the map's
 * text through ReadSmallFile and hands it to ReadLevelText with a loader that fetches tilesets the
 * same way. Failures inside travel as EMapError and leave as ELevelError with the map's name in
 * front.
 */
#include "world/level_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "world/tiled_map.h"

namespace stickpuff::world {

std::string ReadSmallFile(const std::filesystem::path& path, const IFileGate& gate) {
  // The gate is asked before anything else touches the path, even to look up its status.
  if (std::optional<std::string> refusal = gate.Refusal(path)) throw EMapError(*refusal);
  // Only plain files: a map from a stranger could name a device that never
  // ends (/dev/zero) or waits for the terminal (/dev/tty).
  std::error_code error;
  // Follows links, so a link is judged by what it points to. A missing file passes both checks
  // below, and opening it then gives the reason.
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (std::filesystem::is_directory(status)) throw EMapError("it is a folder, not a file");
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    throw EMapError("it is not a plain file");
  }
  // Cleared so that a failed open does not report an error left by an earlier call.
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw EMapError(std::string("cannot open it: ") +
                    (errno != 0 ? std::strerror(errno) : "unknown error"));
  }
  std::string text;
  char buffer[64 * 1024];
  // The last read usually comes up short and fails, yet its bytes count: 100,000 bytes arrive as
  // 65,536 and then 34,464. The next read gets none and ends the loop.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    text.append(buffer, static_cast<size_t>(in.gcount()));
    // Checked after each piece, so at most one buffer more than the limit is ever held.
    if (text.size() > MaxMapFileBytes) {
      throw EMapError("it is larger than any map the game can play (over " +
                      std::to_string(MaxMapFileBytes / (1024 * 1024)) + " MiB)");
    }
  }
  if (in.bad()) throw EMapError("cannot read it");
  return text;
}

TLevel ReadLevelText(std::string_view text, const std::string& file_name, std::string level_name,
                     const TTilesetLoader& load_tileset) {
  try {
    switch (SniffSyntax(text)) {
      case TMapSyntax::Xml:
        return BuildLevel(ReadTmxMap(text, load_tileset), std::move(level_name));
      case TMapSyntax::Json:
        return BuildLevel(ReadTmjMap(text, load_tileset), std::move(level_name));
      case TMapSyntax::Neither:
        break;
    }
    throw EMapError(text.empty() ? "the file is empty"
                                 : "the file is neither a Tiled XML map (.tmx) nor a JSON map "
                                   "(.tmj)");
  } catch (const EMapError& error) {
    throw ELevelError(file_name + ": " + error.what());
  }
}

TLevel ReadLevelFile(const std::filesystem::path& path, const IFileGate& gate) {
  const std::string file_name = path.string();
  std::string text;
  try {
    text = ReadSmallFile(path, gate);
  } catch (const EMapError& error) {
    throw ELevelError(file_name + ": " + error.what());
  }
  const std::filesystem::path folder = path.parent_path();
  const TTilesetLoader load_tileset = [&folder, &gate](const std::string& source) {
    // The name is taken as UTF-8, whatever the system's own narrow encoding. An absolute name
    // replaces the folder instead of being added to it.
    const std::filesystem::path tileset_path =
        folder / std::filesystem::path(std::u8string(source.begin(), source.end()));
    try {
      return ReadSmallFile(tileset_path, gate);
    } catch (const EMapError& error) {
      throw EMapError("the tileset " + QuotedName(source) + " (" + tileset_path.string() +
                      "): " + error.what());
    }
  };
  return ReadLevelText(text, file_name, path.stem().string(), load_tileset);
}

}  // namespace stickpuff::world
