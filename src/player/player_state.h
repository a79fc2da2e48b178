#pragma once
// Unit-level state of the player: what the move step's routines and the fart
// clouds share. It lives as long as the program.

#include <cstdint>

namespace stickpuff::player {

class Tplayer;

// How the view scrolled in the player's move step of the current frame.
enum : int32_t {
  ShiftRight = 0,  // the world moved right on the screen (the player walked into the left margin)
  ShiftLeft = 1,   // the world moved left on the screen (right margin)
  ShiftNone = 2,
};

enum : int32_t {
  FacingLeft = 0,
  FacingRight = 1,
};

inline Tplayer* Player = nullptr;  // the one player, set at creation
inline bool InAir = false;         // jumping or falling
inline double VelocityY = 0.0;     // pixels per move step, positive downwards
inline int32_t ViewShiftX = 0;
inline int32_t ViewShiftY = 0;

// Back to the program's starting state. For tests and tools that run several
// games in one process.
inline void ResetPlayerState() {
  Player = nullptr;
  InAir = false;
  VelocityY = 0.0;
  ViewShiftX = 0;
  ViewShiftY = 0;
}

}  // namespace stickpuff::player
