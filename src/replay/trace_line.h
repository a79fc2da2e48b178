#pragma once
// One line of the replay trace: the player, the view and every cloud after a frame.

#include <cstdint>
#include <string>
#include <vector>

namespace stickpuff::app {
class TForm1;
}

namespace stickpuff::replay {

// Appends `value` in the shortest form that reads back to the same double;
// a whole number is written as an integer, never with an exponent.
void AppendNumber(std::string& out, double value);

// Appends the trace line of frame `frame` (without its end-of-line):
// frame=N X= Y= VY= air= face= ff= fp= fart= col= px= shift= snd= clouds=K, then
// " x,y,heading,life" for each cloud in the sprite engine's move list.
void AppendTraceLine(std::string& out, uint64_t frame, app::TForm1& form,
                     const std::vector<std::string>& sounds);

}  // namespace stickpuff::replay
