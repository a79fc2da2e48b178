/*
 * Builds the object in a fixed order of keys, since ordered_json keeps them as inserted.
 */
#include "replay/verdict_json.h"

#include <nlohmann/json.hpp>

#include "app/tick_time.h"
#include "app/version.h"

namespace stickpuff::replay {

std::string VerdictJson(const TRunVerdict& verdict, const TRunFacts& facts) {
  nlohmann::ordered_json json;
  json[verdict_key::Finished] = verdict.Finished();
  // A default-made value is JSON null, so finish_tick is present even for a refused run.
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
  // -1 keeps the object on one line; the replace handler is needed because dump otherwise throws
  // on text that isn't UTF-8.
  return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace stickpuff::replay
