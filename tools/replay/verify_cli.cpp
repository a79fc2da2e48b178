#include "verify_cli.h"

#include <algorithm>
#include <exception>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/level_choice.h"
#include "app/tick_time.h"
#include "app/version.h"
#include "platform/file_gate.h"
#include "platform/level_folders.h"
#include "replay/run_verdict.h"
#include "replay/verify_run.h"

namespace stickpuff::replay {
namespace {

// The run's text, read no further than a check reads: a longer file is cut
// one byte past the limit, which the check then refuses.
std::string ReadBounded(const std::filesystem::path& path, uint64_t max_bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path.string() + ": cannot be opened");
  std::string text(max_bytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (in.bad()) throw std::runtime_error(path.string() + ": cannot be read");
  text.resize(static_cast<size_t>(in.gcount()));
  return text;
}

void PrintReport(std::ostream& out, const TRunVerdict& verdict, const TRunFacts& facts) {
  out << "game: stickpuff " << app::kVersion << '\n';
  if (!verdict.LevelName.empty()) {
    out << "level: " << verdict.LevelName << " sha256:" << verdict.LevelDigest << '\n';
  }
  out << "ticks: " << facts.Ticks << '\n';
  if (verdict.Finished()) {
    out << "finish: tick " << verdict.FinishTick << " ("
        << app::FormatTicks(static_cast<int64_t>(verdict.FinishTick)) << ")\n";
    out << "restarts: " << facts.Restarts << '\n';
    out << "finishing try: starts after tick " << facts.TryStart << '\n';
  } else if (verdict.Fault == TRunFault::DoesNotFinish ||
             (verdict.Fault == TRunFault::Edited && !verdict.LevelName.empty())) {
    // It was played: say what its replay did.
    out << "finish: none\n";
    out << "restarts: " << facts.Restarts << '\n';
  }
  out << "verdict: " << RunFaultText(verdict.Fault);
  if (!verdict.Detail.empty()) out << ": " << verdict.Detail;
  out << '\n';
}

void PrintJson(std::ostream& out, const TRunVerdict& verdict, const TRunFacts& facts) {
  nlohmann::ordered_json json;
  json[verdict_key::Finished] = verdict.Finished();
  json[verdict_key::FinishTick] =
      verdict.Finished() ? nlohmann::ordered_json(verdict.FinishTick) : nlohmann::ordered_json();
  if (verdict.Finished()) {
    json["finish_time"] = app::FormatTicks(static_cast<int64_t>(verdict.FinishTick));
    json["restarts"] = facts.Restarts;
    json["try_start"] = facts.TryStart;
  } else {
    json[verdict_key::Error] = RunFaultText(verdict.Fault);
    json[verdict_key::Detail] = verdict.Detail;
  }
  json[verdict_key::Level] = verdict.LevelDigest;
  json[verdict_key::LevelName] = verdict.LevelName;
  json["ticks"] = facts.Ticks;
  json["version"] = app::kVersion;
  out << json.dump() << '\n';
}

}  // namespace

int RunVerify(const TReplayOptions& options, std::ostream& out, std::ostream& err) {
  const std::vector<std::filesystem::path> folders = platform::ShippedLevelFolders();
  TVerifyOptions verify;
  std::optional<world::TLevel> given;
  std::string text;
  try {
    if (options.Level) {
      given = app::LoadLevel(*options.Level, folders, platform::SystemFileGate());
      verify.Level = &*given;
    }
    text = ReadBounded(*options.Verify, verify.MaxBytes);
  } catch (const std::exception& error) {
    err << "stickpuff-replay: " << error.what() << '\n';
    return ExitBadInput;
  }
  verify.Lookup = [&folders](const std::string& name) -> std::optional<world::TLevel> {
    const std::vector<std::string> shipped = app::ShippedLevelNames(folders);
    if (std::find(shipped.begin(), shipped.end(), name) == shipped.end()) return std::nullopt;
    return app::LoadLevel(name, folders, platform::SystemFileGate());
  };
  TRunFacts facts;
  const TRunVerdict verdict = VerifyRun(text, verify, &facts);
  if (options.Json) {
    PrintJson(out, verdict, facts);
  } else {
    PrintReport(out, verdict, facts);
  }
  if (verdict.Finished()) return ExitOk;
  return verdict.Fault == TRunFault::DoesNotFinish ? ExitDoesNotFinish : ExitRefused;
}

}  // namespace stickpuff::replay
