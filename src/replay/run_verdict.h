#pragma once
// What checking a run found: that it finishes, at which tick, or why it is
// refused. `stickpuff-replay --verify` prints it and the board answers with
// it, so a refusal reads the same wherever a run is checked; the words below
// are the only place they are written.

#include <cstdint>
#include <string>
#include <string_view>

namespace stickpuff::replay {

// Why a run is refused. None: it finishes.
enum class TRunFault {
  None,
  NotARun,        // not a recording the game can read
  UnknownLevel,   // it names a level that is not at hand
  Edited,         // its stated finish, keys or level disagree with its replay
  TooLong,        // more ticks than a check plays
  DoesNotFinish,  // it plays to its end without reaching the finish
};

// The words for a fault, as --verify prints them and the board's "error" says them.
constexpr std::string_view RunFaultText(TRunFault fault) {
  switch (fault) {
    case TRunFault::None:
      return "finishes";
    case TRunFault::NotARun:
      return "not a run";
    case TRunFault::UnknownLevel:
      return "unknown level";
    case TRunFault::Edited:
      return "edited";
    case TRunFault::TooLong:
      return "too long";
    case TRunFault::DoesNotFinish:
      return "does not finish";
  }
  return "not a run";
}

struct TRunVerdict {
  TRunFault Fault = TRunFault::NotARun;
  // One line saying what disagrees or what could not be read (a line number,
  // both finish ticks, both levels); empty when there is nothing to add.
  std::string Detail;
  std::string LevelDigest;  // the level it was checked on, when one was found
  std::string LevelName;
  uint64_t FinishTick = 0;  // the finishing try's count of ticks, when it finishes
  bool Finished() const { return Fault == TRunFault::None; }
};

// The keys of the JSON object --verify --json prints, which the board's
// workers answer with too.
namespace verdict_key {
inline constexpr const char* Finished = "finished";
inline constexpr const char* FinishTick = "finish_tick";
inline constexpr const char* Error = "error";
inline constexpr const char* Detail = "detail";
inline constexpr const char* Level = "level";
inline constexpr const char* LevelName = "level_name";
}  // namespace verdict_key

}  // namespace stickpuff::replay
