/*
 * Checks a recorded run by playing it again, and turns the verdict into a report and an exit
 * status. RunVerify loads the given level, if there is one, and the run's text, then passes both
 * to VerifyRun, whose verdict and facts go to PrintReport or VerdictJson. If either cannot be
 * loaded, a message goes to `err` and nothing to `out`.
 */
#include "verify_cli.h"

#include <algorithm>
#include <exception>
#include <fstream>
#include <iterator>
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
#include "replay/verdict_json.h"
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
  // A file shorter than the buffer sets the end and fail bits but not bad, so it is no error. The
  // count read then gives the length: with a limit of 100, a 40-byte file gives 40 characters and
  // a 5000-byte one 101.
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
  // An edited run counts as played only when the verdict names a level; other refusals print
  // neither finish nor restarts.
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

}  // namespace

int RunVerify(const TReplayOptions& options, std::ostream& out, std::ostream& err) {
  const std::vector<std::filesystem::path> folders = platform::ShippedLevelFolders();
  TVerifyOptions verify;
  std::optional<world::TLevel> given;
  std::string text;
  try {
    if (options.Level) {
      given = app::LoadLevel(*options.Level, folders, platform::SystemFileGate());
      // Points into `given`, which must therefore outlive the VerifyRun call.
      verify.Level = &*given;
    }
    text = ReadBounded(*options.Verify, verify.MaxBytes);
  } catch (const std::exception& error) {
    err << "stickpuff-replay: " << error.what() << '\n';
    return ExitBadInput;
  }
  // The shipped levels are told apart by name; one of another fingerprint is
  // refused as edited.
  verify.Lookup = [&folders](const TLevelTag& named) -> std::optional<world::TLevel> {
    // LoadLevel takes a map file too, so the name must first match a shipped level exactly.
    const std::vector<std::string> shipped = app::ShippedLevelNames(folders);
    if (std::find(shipped.begin(), shipped.end(), named.Name) == shipped.end()) return std::nullopt;
    return app::LoadLevel(named.Name, folders, platform::SystemFileGate());
  };
  TRunFacts facts;
  const TRunVerdict verdict = VerifyRun(text, verify, &facts);
  if (options.Json) {
    out << VerdictJson(verdict, facts) << '\n';
  } else {
    PrintReport(out, verdict, facts);
  }
  if (verdict.Finished()) return ExitOk;
  // An edited run gives ExitRefused even when it was played and did not finish.
  return verdict.Fault == TRunFault::DoesNotFinish ? ExitDoesNotFinish : ExitRefused;
}

}  // namespace stickpuff::replay
