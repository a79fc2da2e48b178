/*
 * Writes the game's state after a frame as one line of text, read from the player, the shared
 * player and scroll variables and the form's sprite engine. AppendTraceLine sets the order of the
 * fields, and the small helpers above it only append to `out`, so a caller can gather many lines
 * in one string. Fractional values go through AppendNumber, whole ones and flags through
 * AppendInteger.
 */
#include "replay/trace_line.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "app/form1.h"
#include "clouds/farts.h"
#include "player/player.h"
#include "player/player_state.h"
#include "replay/number_text.h"
#include "world/level.h"

namespace stickpuff::replay {
namespace {

template <class Integer>
void AppendInteger(std::string& out, Integer value) {
  // The longest 64-bit values take 20 characters, sign included, so the conversion can't run out
  // of room and its error code is not looked at.
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

void AppendField(std::string& out, const char* name, double value) {
  out += name;
  AppendNumber(out, value);
}

template <class Integer>
void AppendIntegerField(std::string& out, const char* name, Integer value) {
  out += name;
  AppendInteger(out, value);
}

}  // namespace

void AppendNumber(std::string& out, double value) {
  // 1e22 is whole and would otherwise come out as "1e+22"; fixed notation
  // still gives the shortest digits that read back to the same double.
  const bool whole = std::isfinite(value) && value == std::trunc(value);
  // 3.0 takes the fixed path and 0.5 the other. Infinity equals its own trunc, so the isfinite
  // test is what keeps it off the fixed path.
  if (whole) {
    AppendShortestFixed(out, value);
  } else {
    AppendShortest(out, value);
  }
}

void AppendTraceLine(std::string& out, uint64_t frame, app::TForm1& form,
                     const std::vector<std::string>& sounds) {
  // The player must exist by now: the pointer is followed without a test.
  const player::Tplayer& hero = *player::Player;
  AppendIntegerField(out, "frame=", frame);
  AppendField(out, " X=", hero.X);
  AppendField(out, " Y=", hero.Y);
  AppendField(out, " VY=", player::VelocityY);
  AppendIntegerField(out, " air=", player::InAir ? 1 : 0);
  AppendIntegerField(out, " face=", hero.Facing);
  AppendIntegerField(out, " ff=", hero.FirstFrame);
  AppendField(out, " fp=", hero.FramePos);
  AppendIntegerField(out, " fart=", hero.Farting ? 1 : 0);
  AppendIntegerField(out, " col=", world::ScrollCol);
  AppendIntegerField(out, " px=", world::ScrollPixelX);
  AppendIntegerField(out, " shift=", player::ViewShiftX);
  out += " snd=";
  if (sounds.empty()) {
    // A dash keeps the field from being empty when no wave started.
    out += '-';
  } else {
    for (size_t i = 0; i < sounds.size(); ++i) {
      if (i > 0) out += ',';
      out += sounds[i];
    }
  }

  const auto& sprites = form.DXSpriteEngine1.Engine.MoveList();
  // The count stands before the clouds in the line, so the list is walked twice: first to count,
  // then to write each cloud in list order.
  size_t clouds = 0;
  for (const auto& sprite : sprites) {
    if (dynamic_cast<const clouds::Tfarts*>(sprite.get()) != nullptr) ++clouds;
  }
  AppendIntegerField(out, " clouds=", clouds);
  for (const auto& sprite : sprites) {
    const auto* cloud = dynamic_cast<const clouds::Tfarts*>(sprite.get());
    if (cloud == nullptr) continue;
    out += ' ';
    AppendNumber(out, cloud->X);
    out += ',';
    AppendNumber(out, cloud->Y);
    out += ',';
    AppendInteger(out, cloud->Heading);
    out += ',';
    AppendInteger(out, cloud->LifeLeft);
  }
}

}  // namespace stickpuff::replay
