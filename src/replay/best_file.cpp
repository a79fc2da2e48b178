/*
 * Turns a personal best into file text and back, and maps level digests to file names. Reading is
 * strict: the time line is parsed first, then the whole text goes through the script reader, and
 * the run must name the expected level and last at least as long as the claimed time. Failures to
 * read a best surface as EBestFileError.
 */
#include "replay/best_file.h"

#include <charconv>
#include <sstream>
#include <vector>

#include "replay/recording_level.h"
#include "replay/replay_script.h"

namespace stickpuff::replay {
namespace {

constexpr std::string_view kTimeLineStart = "# stickpuff personal best: ";
constexpr std::string_view kTimeLineEnd = " ticks";
constexpr std::string_view kExtension = ".rec";

// The ticks of a time line ("" when the line is not one).
std::optional<uint64_t> TicksOfTimeLine(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // a file edited elsewhere
  if (line.substr(0, kTimeLineStart.size()) != kTimeLineStart) return std::nullopt;
  line.remove_prefix(kTimeLineStart.size());
  // The rest must be longer than the suffix, so that at least one character is left for the
  // number.
  if (line.size() <= kTimeLineEnd.size() ||
      line.substr(line.size() - kTimeLineEnd.size()) != kTimeLineEnd) {
    return std::nullopt;
  }
  line.remove_suffix(kTimeLineEnd.size());
  if (line.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  uint64_t ticks = 0;
  const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), ticks);
  // A number of digits alone can still be too big for 64 bits, such as twenty nines; from_chars
  // reports that as an error.
  if (error != std::errc() || end != line.data() + line.size()) return std::nullopt;
  return ticks;
}

}  // namespace

bool IsLevelDigest(std::string_view text) {
  return text.size() == 64 && text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

std::string BestFileName(std::string_view digest) {
  return std::string(digest) + std::string(kExtension);
}

std::optional<std::string> LevelOfBestFileName(std::string_view name) {
  // A bare ".rec" is refused here, and the digest check below refuses other names that
  // BestFileName would not give for a level.
  if (name.size() <= kExtension.size() ||
      name.substr(name.size() - kExtension.size()) != kExtension) {
    return std::nullopt;
  }
  name.remove_suffix(kExtension.size());
  if (!IsLevelDigest(name)) return std::nullopt;
  return std::string(name);
}

std::string BestFileText(const TBest& best) {
  return std::string(kTimeLineStart) + std::to_string(best.Ticks) + std::string(kTimeLineEnd) +
         "\n" + best.Recording;
}

TBest ReadBestFile(std::string_view text, std::string_view digest) {
  // Checked before the text is copied or parsed, which bounds the work spent on an oversized file.
  if (text.size() > kMaxBestFileSize) throw EBestFileError("is too large for a best");
  const size_t line_end = text.find('\n');
  if (line_end == std::string_view::npos) throw EBestFileError("is cut short: it holds no run");
  const std::optional<uint64_t> ticks = TicksOfTimeLine(text.substr(0, line_end));
  if (!ticks) {
    throw EBestFileError("line 1 is not '" + std::string(kTimeLineStart) + "<ticks>" +
                         std::string(kTimeLineEnd) + "'");
  }
  if (*ticks == 0) throw EBestFileError("line 1: a try takes at least one tick, not 0");

  // Read whole, so that a line's number is the file's.
  std::istringstream in{std::string(text)};
  TScriptHeader header;
  std::vector<TScriptEntry> script;
  uint64_t frames = 0;
  try {
    script = ReadScript(in, &header);
    frames = TotalFrames(script);
  } catch (const std::exception& error) {
    throw EBestFileError(error.what());
  }
  if (!header.Level) throw EBestFileError("its run does not name the level it was made on");
  if (header.Level->Digest != digest) {
    throw EBestFileError("its run was made on the level " + DescribedLevel(*header.Level) +
                         ", not on the one the file's name gives");
  }
  // A longer run is accepted: for a time of 1234 ticks, 1240 frames pass and 1233 do not.
  if (frames < *ticks) {
    throw EBestFileError("its run is cut short: " + std::to_string(frames) +
                         " ticks, fewer than the " + std::to_string(*ticks) + " of its time");
  }
  // The time line is left out, since BestFileText puts it in front again.
  return {*ticks, std::string(text.substr(line_end + 1))};
}

}  // namespace stickpuff::replay
